// gpss-language-server through its pipes: each request of the protocol on a model with errors,
// malformed and unknown messages, and the ways a session ends.
//   gpss_language_server_tests SERVER GPSSPC [CASE]
#include "lsp_process.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both paths are filled in by main as absolute paths before a case runs; every LspProcess is
// started from serverPath, and only batchErrors uses simulatorPath.
std::string serverPath;
std::string simulatorPath;
// Shared by all cases. main compares its value before and after a case to decide whether that case
// passed.
int failures = 0;

// A failed check prints and counts but does not stop the case, so later lines still run on the
// same data. The second argument is pasted after <<, so a caller may pass a whole chain such as
// "line " << n, and it is evaluated only on failure. The do/while makes the macro one statement,
// usable in an unbraced if or for.
#define CHECK(condition, what)                                                                               \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::cout << "  FAIL line " << __LINE__ << ": " << what << '\n';                                 \
            ++failures;                                                                                      \
        }                                                                                                    \
    } while (false)

const char *const kUri = "file:///model/errors.gps";

// Errors on purpose: a misspelt block (also after a Cyrillic label and after a character outside the
// BMP, so columns are counted in UTF-16 units), and a TRANSFER to an undefined label.
const char *const kModel = "* Модель с ошибками\n"
                           "        SIMULATE\n"
                           "EXPO    FUNCTION RN1,C3\n"
                           "0,0/.5,.7/1,6.9\n"
                           "WAIT    STORAGE 2\n"
                           "        GENERATE 10,FN$EXPO\n"
                           "        GENERATT 5\n"
                           "BACK    QUEUE LINE\n"
                           "        TEST GE Q$LINE,2,AWAY\n"
                           "        TRANSFER BOTH,BACK,NOWHERE\n"
                           "AWAY    ENTER WAIT\n"
                           "        ADVANCE 4\n"
                           "        LEAVE WAIT\n"
                           "        TERMINATE 1\n"
                           "ЖДИ     GENERATT 1\n"
                           "\xF0\x9D\x94\xB8 GENERATT 1\n"
                           "        START 1\n"
                           "        END\n";

Json position(int line, int character)
{
    return {{"line", line}, {"character", character}};
}
// Builds the parameters shared by the requests that point into a text. The uri must be that of the
// open document: cases that open kTyping have to pass kCompletionUri, since the default names the
// other model.
Json at(int line, int character, const char *uri = kUri)
{
    return {{"textDocument", {{"uri", uri}}}, {"position", position(line, character)}};
}

// A server that has been initialized and holds the model open; its diagnostics are in `diagnostics`.
struct Session
{
    // Started by the member initializer, so the process already runs when the constructor body
    // sends its first request.
    LspProcess server{serverPath};
    // The whole message that followed the last open(), with its method and params. Later changes
    // to the document do not update it; a case reads those messages from the server itself.
    Json diagnostics;

    // The order is that of the protocol's handshake: initialize, its answer, initialized, and only
    // then the document. Request id 1 is used up here, so cases number their own requests from 2
    // upwards.
    explicit Session(const std::string &text = kModel, const char *uri = kUri)
    {
        server.request(1, "initialize",
                       {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", Json::object()}});
        server.answer(1);
        server.notify("initialized", Json::object());
        open(text, uri);
    }
    // Opening is a notification and has no answer of its own; the next message from the server is
    // taken to be the diagnostics. It has to be read here, or it would still be waiting when a
    // later step reads the next message. The document starts at version 1, and changes count on
    // from there.
    void open(const std::string &text, const char *uri)
    {
        server.notify(
            "textDocument/didOpen",
            {{"textDocument", {{"uri", uri}, {"languageId", "gpss"}, {"version", 1}, {"text", text}}}});
        diagnostics = server.next("diagnostics");
    }
    // Sends one request and waits for the answer with the same id. The caller picks the id and
    // should not repeat one within a session, or two answers could not be told apart.
    Json ask(int id, const std::string &method, const Json &params)
    {
        server.request(id, method, params);
        return server.answer(id);
    }
};

// "Строка N: message" lines of a batch run of the same text.
std::multiset<std::string> batchErrors(const std::string &text)
{
    // The process id in the name keeps two test programs running at once out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gpss-lsp-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and closed before the simulator reads it. Binary mode keeps the bytes exactly as the server
    // gets them.
    std::ofstream(dir / "model.gps", std::ios::binary) << text;
    // The shell changes into the directory first so that the model can be named without a path.
    // This is why simulatorPath must be absolute: a relative one would be looked up from the new
    // directory.
    const std::string command = "cd '" + dir.string() + "' && '" + simulatorPath + "' @model.gps";
    std::multiset<std::string> errors;
    // If the command cannot be started the set stays empty, which the diagnostics case reports as
    // a failure of its own.
    if (FILE *out = popen(command.c_str(), "r")) {
        char line[4096];
        while (fgets(line, sizeof line, out) != nullptr) {
            std::string s(line);
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
                s.pop_back();
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test; all other output of the run is dropped.
            if (s.rfind("Строка ", 0) == 0)
                errors.insert(s);
        }
        // Waits for the simulator to end, so the directory is not removed while it is still in
        // use.
        pclose(out);
    }
    std::filesystem::remove_all(dir);
    return errors;
}

void lifecycle()
{
    LspProcess server(serverPath);
    server.request(1, "initialize", {{"processId", nullptr}, {"capabilities", Json::object()}});
    const Json init = server.answer(1);
    const Json &caps = init["result"]["capabilities"];
    CHECK(init["result"]["serverInfo"]["name"] == "gpss-language-server", init.dump());
    for (const char *provider : {"hoverProvider", "definitionProvider", "referencesProvider",
                                 "documentSymbolProvider", "completionProvider", "signatureHelpProvider"})
        CHECK(caps.contains(provider), "no " << provider << ": " << caps.dump());
    // In the protocol 1 means that each change carries the full text, which is the form the
    // diagnostics case sends.
    CHECK(caps["textDocumentSync"]["change"] == 1, "not full text sync: " << caps.dump());
    server.request(2, "shutdown", nullptr);
    const Json down = server.answer(2);
    // The result has to be there and be null. Testing contains first tells a null result from an
    // answer that has none, such as an error.
    CHECK(down.contains("result") && down["result"].is_null(), down.dump());
    // After shutdown only exit is served.
    server.request(3, "textDocument/hover", at(0, 0));
    // -32600 is the protocol's code for an invalid request. The method itself is a known one, so
    // the refusal can only come from the state after shutdown.
    CHECK(server.answer(3)["error"]["code"] == -32600, "a request after shutdown was served");
    server.notify("exit", nullptr);
    CHECK(server.waitExit() == 0, "exit after shutdown is not status 0");
}

// The counterpart of lifecycle: the same exit notification gives status 1 when no shutdown came
// before it, and 0 when one did.
void exitWithoutShutdown()
{
    LspProcess server(serverPath);
    server.notify("exit", nullptr);
    CHECK(server.waitExit() == 1, "exit without shutdown is not status 1");
}

void diagnostics()
{
    Session s;
    const Json &params = s.diagnostics["params"];
    CHECK(s.diagnostics["method"] == "textDocument/publishDiagnostics", s.diagnostics.dump());
    CHECK(params["uri"] == kUri, params.dump());
    // The very messages of a batch run, at the same lines.
    std::multiset<std::string> got;
    for (const Json &d : params["diagnostics"]) {
        got.insert("Строка " + std::to_string(d["range"]["start"]["line"].get<int>() + 1) + ": " +
                   d["message"].get<std::string>());
        CHECK(d["severity"] == 1, d.dump());
    }
    const std::multiset<std::string> batch = batchErrors(kModel);
    // Without this check, a batch run that failed to start would give an empty set, and a server
    // that reported nothing would match it.
    CHECK(!batch.empty(), "the batch run reported no errors");
    CHECK(got == batch, "diagnostics differ from the batch run's errors");
    if (got != batch) {
        for (const std::string &e : batch)
            std::cout << "    batch: " << e << '\n';
        for (const std::string &e : got)
            std::cout << "    server: " << e << '\n';
    }
    // Each underline sits on its field, in UTF-16 units.
    struct Place
    {
        int line;
        int start;
        int end;
        const char *word; // quoted in the message
    };
    const Place places[] = {
        {6, 8, 16, "GENERATT"},  // the operation word
        {9, 27, 34, "NOWHERE"},  // the operand it is about
        {14, 8, 16, "GENERATT"}, // after three Cyrillic letters: characters, not bytes
        {15, 3, 11, "GENERATT"}, // after a character outside the BMP: two UTF-16 units
    };
    // The inner loop does not stop at the first match, so every diagnostic on a listed line must
    // have this word and this range; a second, different one on the same line fails.
    for (const Place &p : places) {
        bool found = false;
        for (const Json &d : params["diagnostics"]) {
            if (d["range"]["start"]["line"] != p.line)
                continue;
            found = true;
            CHECK(d["message"].get<std::string>().find(p.word) != std::string::npos, d.dump());
            CHECK(d["range"]["start"]["character"] == p.start && d["range"]["end"]["character"] == p.end,
                  "line " << p.line << ": " << d["range"].dump());
        }
        CHECK(found, "no diagnostic at line " << p.line);
    }
    // A corrected text clears them; closing the document too.
    s.server.notify(
        "textDocument/didChange",
        {{"textDocument", {{"uri", kUri}, {"version", 2}}},
         {"contentChanges", {{{"text", "        GENERATE 10\n        TERMINATE 1\n        START 1\n"}}}}});
    const Json fixed = s.server.next("diagnostics after the change");
    CHECK(fixed["params"]["diagnostics"].empty(), fixed.dump());
    // A change without a range replaces the whole text. Going back to the faulty model shows that
    // the empty list before it came from the new text and that the server still analyses after a
    // clean version.
    s.server.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 3}}},
                                               {"contentChanges", {{{"text", kModel}}}}});
    CHECK(!s.server.next("diagnostics after a second change")["params"]["diagnostics"].empty(),
          "errors lost");
    s.server.notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
    // An empty list is how a server tells the client to remove the marks of a document, so closing
    // must publish one even though the last text had errors.
    const Json closed = s.server.next("diagnostics after closing");
    CHECK(closed["params"]["uri"] == kUri && closed["params"]["diagnostics"].empty(), closed.dump());
}

const char *const kCompletionUri = "file:///model/typing.gps";
// A model in the middle of being typed. The blanks at the line ends are part of the test: the
// cursor of several cases stands right after them, and trimming them would leave it beyond the end
// of its line.
const char *const kTyping = "EXPO    FUNCTION RN1,C2\n"
                            "0,1/1,2\n"
                            "TOP     GENERATE 10,FN$\n"
                            "        TEST \n"
                            "        TRANSFER ,\n"
                            "        GEN\n"
                            "        SEIZE CLERK ; a comment \n"
                            "        ADVANCE \n"
                            "WAIT    STORAGE 2\n"
                            "        ENTER \n";

// Reduces the answer to its labels; the order of the items and repeated labels are lost, so the
// cases test only which words are offered.
std::set<std::string> labels(const Json &completion)
{
    std::set<std::string> out;
    for (const Json &item : completion["result"]["items"])
        out.insert(item["label"].get<std::string>());
    return out;
}

void completion()
{
    Session s(kTyping, kCompletionUri);
    struct Case
    {
        int line;
        int character;
        std::vector<std::string> wanted;
        std::vector<std::string> unwanted;
    };
    const Case cases[] = {
        {2, 23, {"EXPO"}, {"TOP", "Q", "GENERATE"}},               // after FN$: functions only
        {3, 13, {"GE", "NE", "L"}, {"GENERATE", "EXPO"}},          // TEST's condition word
        {4, 18, {"TOP"}, {"EXPO", "Q", "GENERATE"}},               // a destination: block labels
        {7, 16, {"TOP", "EXPO", "WAIT", "Q", "FN"}, {"GENERATE"}}, // any operand: names and SNA families
        {9, 14, {"WAIT"}, {"TOP", "EXPO", "Q"}},                   // a storage: storages only
        {5, 11, {"GENERATE", "TERMINATE", "STORAGE"}, {"TOP"}},    // the operation word
        {6, 26, {}, {"GENERATE", "TOP", "Q"}},                     // in a comment: nothing
    };
    // Raised before each use, so the seven cases take ids 11 to 17 and stay clear of the 30 used
    // below.
    int id = 10;
    for (const Case &c : cases) {
        const std::set<std::string> got =
            labels(s.ask(++id, "textDocument/completion", at(c.line, c.character, kCompletionUri)));
        for (const std::string &w : c.wanted)
            CHECK(got.count(w), "line " << c.line << ": no " << w);
        for (const std::string &w : c.unwanted)
            CHECK(!got.count(w), "line " << c.line << ": offers " << w);
    }
    // An operation word carries its operands.
    const Json words = s.ask(30, "textDocument/completion", at(5, 11, kCompletionUri));
    // Remembers that the item was seen at all; without it a list lacking GENERATE would skip the
    // check in the loop and pass.
    bool generate = false;
    for (const Json &item : words["result"]["items"]) {
        if (item["label"] == "GENERATE") {
            generate = true;
            CHECK(item["detail"] == "GENERATE A,B,C,D,E", item.dump());
        }
    }
    CHECK(generate, "no GENERATE: " << words.dump());
}

void signatureHelp()
{
    Session s(kTyping, kCompletionUri);
    // The cursor stands after "10,FN$", past one comma, so the active operand is B, index 1 when
    // counted from zero.
    const Json help = s.ask(2, "textDocument/signatureHelp", at(2, 23, kCompletionUri))["result"];
    CHECK(help["signatures"][0]["label"] == "GENERATE A,B,C,D,E", help.dump());
    CHECK(help["activeParameter"] == 1, help.dump());
    CHECK(help["signatures"][0]["parameters"][1]["documentation"].get<std::string>().find("разброс") !=
              std::string::npos,
          help.dump());
    // Column 17 is just before the comma of "TRANSFER ,", so the first operand is still the active
    // one even though it is empty.
    const Json first = s.ask(3, "textDocument/signatureHelp", at(4, 17, kCompletionUri))["result"];
    CHECK(first["activeParameter"] == 0 && first["signatures"][0]["label"] == "TRANSFER A,B,C,D",
          first.dump());
    CHECK(s.ask(4, "textDocument/signatureHelp", at(5, 9, kCompletionUri))["result"].is_null(),
          "operand hints while the operation word is typed");
}

void hover()
{
    Session s;
    // Column 10 lies inside the word GENERATE, which spans 8 to 16; the hover must show the
    // operand list and explain operand A.
    const std::string block = s.ask(2, "textDocument/hover", at(5, 10))["result"]["contents"]["value"];
    CHECK(block.find("GENERATE A,B,C,D,E") != std::string::npos &&
              block.find("A: средний интервал") != std::string::npos,
          block);
    const std::string name = s.ask(3, "textDocument/hover", at(8, 27))["result"]["contents"]["value"];
    CHECK(name.find("строка 11") != std::string::npos && name.find("AWAY    ENTER WAIT") != std::string::npos,
          name);
    CHECK(s.ask(4, "textDocument/hover", at(7, 15))["result"].is_null(), "hover on an undefined queue name");
}

void definitionAndReferences()
{
    Session s;
    struct Case
    {
        int line;
        int character;
        int definitionLine; // -1: none
    };
    // The cursor stands inside each name, not at its start. LINE has no definition because a queue
    // comes into being by use, with no statement that declares it, while NOWHERE is a label that
    // the model lacks.
    const Case cases[] = {
        {9, 24, 7},  // BACK in TRANSFER: the QUEUE's label
        {5, 24, 2},  // EXPO in FN$EXPO: the FUNCTION
        {12, 15, 4}, // WAIT in LEAVE: the STORAGE
        {7, 16, -1}, // LINE: a queue, defined nowhere
        {9, 30, -1}, // NOWHERE
    };
    int id = 10;
    for (const Case &c : cases) {
        const Json r = s.ask(++id, "textDocument/definition", at(c.line, c.character))["result"];
        if (c.definitionLine < 0) {
            CHECK(r.is_null(), "line " << c.line << ": " << r.dump());
        } else {
            // Names start in the first column, so character 0 shows that the range begins at the
            // name and not at the operation word.
            CHECK(r["uri"] == kUri && r["range"]["start"]["line"] == c.definitionLine &&
                      r["range"]["start"]["character"] == 0,
                  "line " << c.line << ": " << r.dump());
        }
    }
    Json params = at(10, 15);
    params["context"] = {{"includeDeclaration", true}};
    const Json all = s.ask(20, "textDocument/references", params)["result"];
    CHECK(all.size() == 3, all.dump());
    params["context"] = {{"includeDeclaration", false}};
    const Json uses = s.ask(21, "textDocument/references", params)["result"];
    std::set<int> lines;
    for (const Json &l : uses)
        lines.insert(l["range"]["start"]["line"].get<int>());
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, and
    // the comma in {10, 12} would otherwise split the condition into two macro arguments.
    CHECK((lines == std::set<int>{10, 12}), uses.dump());
}

void documentSymbols()
{
    Session s;
    std::map<std::string, int> kinds;
    const Json symbols = s.ask(2, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}});
    for (const Json &symbol : symbols["result"])
        kinds[symbol["name"].get<std::string>()] = symbol["kind"].get<int>();
    // Compared as a whole, so an extra symbol fails as well as a missing one. The misspelt line
    // with the label ЖДИ must therefore give no symbol. Block labels have kind 20, the function
    // 12, the storage 23 and control statements 24.
    const std::map<std::string, int> wanted = {{"SIMULATE", 24}, {"EXPO", 12},    {"WAIT", 23}, {"BACK", 20},
                                               {"AWAY", 20},     {"START 1", 24}, {"END", 24}};
    CHECK(kinds == wanted, Json(kinds).dump());
}

void blockGraph()
{
    Session s;
    const Json graph = s.ask(2, "gpss/blockGraph", {{"textDocument", {{"uri", kUri}}}})["result"];
    std::vector<std::string> types;
    for (const Json &b : graph["blocks"])
        types.push_back(b["type"]);
    // The three GENERATT lines are absent: a line with an unknown operation word takes no block
    // number, so QUEUE is block 2 although it follows one of them.
    const std::vector<std::string> wantedTypes = {"GENERATE", "QUEUE",   "TEST",  "TRANSFER",
                                                  "ENTER",    "ADVANCE", "LEAVE", "TERMINATE"};
    CHECK(types == wantedTypes, graph["blocks"].dump());
    // The array counts from zero and the blocks from one, so index 1 is block 2. The line is again
    // counted from zero.
    CHECK(graph["blocks"][1]["label"] == "BACK" && graph["blocks"][1]["line"] == 7,
          graph["blocks"][1].dump());
    std::set<std::string> edges;
    for (const Json &e : graph["edges"]) {
        // Turns an edge into a short text: "3>5 alternate" leads from block 3 to block 5. A target
        // that could not be resolved has a null "to" and is shown by name, as in "4>?NOWHERE".
        std::string text =
            std::to_string(e["from"].get<int>()) + ">" +
            (e["to"].is_null() ? "?" + e["target"].get<std::string>() : std::to_string(e["to"].get<int>())) +
            " " + e["kind"].get<std::string>();
        if (e.contains("mode"))
            text += " " + e["mode"].get<std::string>();
        edges.insert(text);
    }
    // TEST has two exits, the next block and AWAY (block 5). TRANSFER BOTH goes only to its two
    // operands, so there is no edge 4>5, and none leaves TERMINATE, block 8.
    const std::set<std::string> wanted = {"1>2 next", "2>3 next",          "3>5 alternate",
                                          "3>4 next", "4>2 transfer BOTH", "4>?NOWHERE transfer BOTH",
                                          "5>6 next", "6>7 next",          "7>8 next"};
    CHECK(edges == wanted, graph["edges"].dump());
}

void malformedMessages()
{
    // No initialize is sent before the bad messages, so each must get the error for its own
    // defect. All go to one process, which also shows that it finds the start of the next message
    // after each bad one.
    LspProcess server(serverPath);
    // The length is the number of bytes in the body, which is what the header of the protocol
    // counts.
    auto framed = [](const std::string &body) {
        return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    struct Case
    {
        const char *what;
        std::string bytes;
        int code;
        Json id;
    };
    // The codes are those of JSON-RPC: -32700 for input that cannot be parsed, -32600 for an
    // invalid request, -32601 for an unknown method and -32602 for bad parameters. The id comes
    // back when it could be read as a number or a string, 7 or "ten" for example; otherwise it is
    // null.
    const Case cases[] = {
        {"not JSON", framed("{oops"), -32700, nullptr},
        {"no Content-Length", "Content-Type: x\r\n\r\n", -32700, nullptr},
        {"a bad Content-Length", "Content-Length: many\r\n\r\n", -32700, nullptr},
        {"an array", framed("[1,2]"), -32600, nullptr},
        {"a number", framed("42"), -32600, nullptr},
        {"no method", framed(R"({"jsonrpc":"2.0","id":7})"), -32600, 7},
        {"no jsonrpc", framed(R"({"id":8,"method":"initialize"})"), -32600, 8},
        {"an object as id", framed(R"({"jsonrpc":"2.0","id":{},"method":"initialize"})"), -32600, nullptr},
        {"unknown request", framed(R"({"jsonrpc":"2.0","id":9,"method":"textDocument/rename","params":{}})"),
         -32601, 9},
        {"unknown method", framed(R"({"jsonrpc":"2.0","id":"ten","method":"workspace/nothing"})"), -32601,
         "ten"},
        {"missing parameters",
         framed(R"({"jsonrpc":"2.0","id":11,"method":"textDocument/hover","params":{}})"), -32602, 11},
    };
    for (const Case &c : cases) {
        server.sendRaw(c.bytes);
        // Reads whatever comes next instead of waiting for an id, because several of these answers
        // carry a null one. This relies on one answer per message, in the order sent.
        const Json answer = server.next(c.what);
        CHECK(answer.contains("error") && answer["error"]["code"] == c.code && answer["id"] == c.id,
              c.what << ": " << answer.dump());
    }
    // Notifications, known or not, right or wrong, are never answered; the server goes on.
    server.notify("$/cancelRequest", {{"id", 3}});
    server.notify("workspace/didChangeConfiguration", {{"settings", Json::object()}});
    server.notify("textDocument/didChange", Json::object());
    server.notify("textDocument/didOpen", {{"textDocument", 5}});
    // Built by hand so that the message has no params member at all.
    server.send({{"jsonrpc", "2.0"}, {"method", "initialized"}});
    // The silence is tested before the next request, since its answer could not be told from a
    // late reply to a notification otherwise.
    CHECK(server.silentFor(300), "a notification was answered");
    server.request(12, "initialize", {{"capabilities", Json::object()}});
    CHECK(server.answer(12).contains("result"), "no answer after the malformed messages");
}

void vanishedClient()
{
    {
        Session s;
        s.server.closeInput();
        // The input ended with no shutdown request before it, so the status is the same as for an
        // exit without shutdown.
        CHECK(s.server.waitExit() == 1, "the server goes on after its input closed");
    }
    {
        // Gone while the server writes: closing the model publishes its (empty) diagnostics.
        Session s;
        s.server.closeOutput();
        // The server's input is still open here, so what must end it is the attempt to write the
        // diagnostics that this message causes.
        s.server.notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
        CHECK(s.server.waitExit() == 1, "the server goes on after its output closed");
    }
}

// The cases run in this order. The name is what the optional third argument is compared with, so
// changing one changes how that case is called from outside.
const std::pair<const char *, void (*)()> kCases[] = {
    {"lifecycle", lifecycle},
    {"exit_without_shutdown", exitWithoutShutdown},
    {"diagnostics", diagnostics},
    {"completion", completion},
    {"signature_help", signatureHelp},
    {"hover", hover},
    {"definition_references", definitionAndReferences},
    {"document_symbols", documentSymbols},
    {"block_graph", blockGraph},
    {"malformed_messages", malformedMessages},
    {"vanished_client", vanishedClient},
};

} // namespace

// Runs all cases, or the one named by the third argument. The status is 0 if everything passed, 1
// for failures or a missing program, and 2 for wrong usage or an unknown case name.
int main(int argc, char **argv)
{
    if (argc < 3) {
        std::cerr << "usage: gpss_language_server_tests SERVER GPSSPC [CASE]\n";
        return 2;
    }
    serverPath = std::filesystem::absolute(argv[1]).string();
    simulatorPath = std::filesystem::absolute(argv[2]).string();
    // Tested before the first case, so that a wrong path gives one clear message instead of a
    // failure in every case.
    if (access(serverPath.c_str(), X_OK) != 0 || access(simulatorPath.c_str(), X_OK) != 0) {
        std::cerr << "missing program: " << serverPath << " or " << simulatorPath << '\n';
        return 1;
    }
    int ran = 0;
    for (const auto &[name, run] : kCases) {
        if (argc > 3 && std::string(argv[3]) != name)
            continue;
        ++ran;
        std::cout << name << '\n';
        const int before = failures;
        // An exception ends only the case that threw it and counts as one failure; the remaining
        // cases still run, each with server processes of its own.
        try {
            run();
        } catch (const std::exception &e) {
            std::cout << "  FAIL: " << e.what() << '\n';
            ++failures;
        }
        if (failures == before)
            std::cout << "  ok\n";
    }
    // The table is not empty, so nothing can have run only if a name was given and matched no
    // case; argv[3] therefore exists here.
    if (ran == 0) {
        std::cerr << "no case named " << argv[3] << '\n';
        return 2;
    }
    std::cout << (failures == 0 ? "all passed" : std::to_string(failures) + " failures") << '\n';
    // The count itself is not returned, because an exit status keeps only its low eight bits and
    // 256 failures would look like success.
    return failures == 0 ? 0 : 1;
}
