#pragma once
// The language server's protocol: one JSON-RPC message in, its answers and notifications out.
// Framing (Content-Length headers) is the caller's; this class sees only message bodies.
#include "document.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

namespace gpss::lsp {

using Json = nlohmann::json;

class Server
{
public:
    explicit Server(std::function<void(const Json &)> send) : send_(std::move(send)) {}

    // A message body as received; malformed ones are answered with a JSON-RPC error.
    void receive(const std::string &body);
    // A header block the caller could not read: answered as a parse error.
    void malformedHeader();

    bool exited() const { return exited_; }
    // The exit status after "exit": 0 when "shutdown" came first.
    int exitCode() const { return shutdown_ ? 0 : 1; }

private:
    void handle(const Json &message);
    Json request(const std::string &method, const Json &params);
    void notification(const std::string &method, const Json &params);
    void publish(const std::string &uri);
    const Document *document(const Json &params) const;

    Json completion(const Document &d, Position p) const;
    Json hover(const Document &d, Position p) const;
    Json signatureHelp(const Document &d, Position p) const;
    Json definition(const Document &d, const std::string &uri, Position p) const;
    Json references(const Document &d, const std::string &uri, Position p, bool withDeclaration) const;
    Json documentSymbols(const Document &d) const;
    Json blockGraph(const Document &d) const;

    void error(const Json &id, int code, const std::string &message);

    std::function<void(const Json &)> send_;
    std::map<std::string, Document> documents_;
    bool shutdown_ = false;
    bool exited_ = false;
};

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;

} // namespace gpss::lsp
