/*
 * Answers language server messages about GPSS models. receive parses a message, handle sorts it
 * into a request or a notification, and replies leave through send_. Notifications keep documents_
 * up to date, replacing a whole Document on each change and publishing its errors; requests only
 * read the stored documents, apart from shutdown, which sets a flag. Each answer combines the
 * Document's view of the caret or the names with the keyword table and the tables here. Shutdown
 * has requests refused from then on, while the exit notification is what marks the server as
 * finished.
 */
#include "server.hpp"

#include "keywords.hpp"

#include <array>
#include <set>
#include <sstream>

namespace gpss::lsp {
namespace {

// Protocol constants (LSP 3.17).
constexpr int kSeverityError = 1;
constexpr int kCompletionKeyword = 14;
constexpr int kCompletionEnumMember = 20;
constexpr int kCompletionProperty = 10;
constexpr int kCompletionReference = 18;
constexpr int kCompletionFunction = 3;
constexpr int kCompletionVariable = 6;
constexpr int kCompletionConstant = 21;
constexpr int kSymbolFunction = 12;
constexpr int kSymbolVariable = 13;
constexpr int kSymbolConstant = 14;
constexpr int kSymbolArray = 18;
constexpr int kSymbolKey = 20;
constexpr int kSymbolStruct = 23;
constexpr int kSymbolEvent = 24;

// One row of the attribute table. The names field uses the words found in
// NameDefinition::operation, plus the lower-case "block", which stands for a label on any block
// statement.
struct FamilyHelp
{
    const char *family;
    const char *meaning;
    const char *names; // the definitions a "$NAME" of the family reads, blank-separated; nullptr: any name
};

// The standard numerical attributes a completion offers, with what each reads.
constexpr FamilyHelp kFamilies[] = {
    {"AC1", "абсолютное время", nullptr},
    {"C1", "время от последнего RESET/CLEAR", nullptr},
    {"M1", "время пребывания транзакта", nullptr},
    {"MP", "время минус параметр n", nullptr},
    {"P", "параметр транзакта", nullptr},
    {"PR", "приоритет транзакта", nullptr},
    {"XN1", "номер активного транзакта", nullptr},
    {"RN", "случайное число 0..999 генератора n", nullptr},
    {"FN", "значение функции", "FUNCTION"},
    {"V", "значение переменной", "VARIABLE FVARIABLE"},
    {"BV", "значение булевой переменной", "BVARIABLE"},
    {"X", "сохраняемая величина", nullptr},
    {"MX", "элемент матрицы: MX$ИМЯ(строка,столбец)", "MATRIX"},
    {"Q", "длина очереди", nullptr},
    {"QA", "средняя длина очереди", nullptr},
    {"QC", "число входов в очередь", nullptr},
    {"QM", "наибольшая длина очереди", nullptr},
    {"QT", "среднее время в очереди", nullptr},
    {"QX", "среднее время в очереди без нулевых входов", nullptr},
    {"QZ", "число нулевых входов в очередь", nullptr},
    {"F", "устройство занято: 1", nullptr},
    {"FC", "число входов в устройство", nullptr},
    {"FR", "загрузка устройства, в тысячных", nullptr},
    {"FT", "среднее время занятия устройства", nullptr},
    {"FI", "устройство захвачено: 1", nullptr},
    {"FV", "устройство доступно: 1", nullptr},
    {"S", "содержимое памяти", "STORAGE"},
    {"SA", "среднее содержимое памяти", "STORAGE"},
    {"SC", "число входов в память", "STORAGE"},
    {"SE", "память пуста: 1", "STORAGE"},
    {"SF", "память заполнена: 1", "STORAGE"},
    {"SM", "наибольшее содержимое памяти", "STORAGE"},
    {"SR", "загрузка памяти, в тысячных", "STORAGE"},
    {"ST", "среднее время в памяти", "STORAGE"},
    {"SV", "память доступна: 1", "STORAGE"},
    {"R", "свободная ёмкость памяти", "STORAGE"},
    {"N", "число входов в блок", "block"},
    {"W", "число транзактов в блоке", "block"},
    {"MB", "другой член ансамбля в блоке: 1", "block"},
    {"TB", "среднее таблицы", "TABLE QTABLE"},
    {"TC", "число входов в таблицу", "TABLE QTABLE"},
    {"TD", "стандартное отклонение таблицы", "TABLE QTABLE"},
    {"LS", "логический ключ установлен: 1", nullptr},
    {"LR", "логический ключ сброшен: 1", nullptr},
    {"CH", "длина цепи пользователя", nullptr},
    {"CA", "средняя длина цепи пользователя", nullptr},
    {"CC", "число входов в цепь пользователя", nullptr},
    {"CM", "наибольшая длина цепи пользователя", nullptr},
    {"CT", "среднее время в цепи пользователя", nullptr},
};

// Exact comparison, so the family must be in upper case, as contextAt delivers it. An unlisted
// family gives nullptr, which fitsFamily takes as no restriction.
const FamilyHelp *findFamily(const std::string &family)
{
    for (const FamilyHelp &f : kFamilies) {
        if (family == f.family)
            return &f;
    }
    return nullptr;
}

Json toJson(Position p)
{
    return {{"line", p.line}, {"character", p.character}};
}
Json toJson(const Range &r)
{
    return {{"start", toJson(r.start)}, {"end", toJson(r.end)}};
}
Json location(const std::string &uri, const Range &r)
{
    return {{"uri", uri}, {"range", toJson(r)}};
}

// "GENERATE A,B,C,D,E", with " X" after a word that takes a condition.
std::string summary(const Keyword &k)
{
    std::string s = k.word;
    if (k.conditions != nullptr)
        s += " X";
    // The operand letters must remain the last part of the text: signatureHelp finds their
    // positions by counting back from its end.
    const std::string letters = operandLetters(k);
    if (!letters.empty())
        s += ' ' + letters;
    return s;
}

// The help on a statement word, in Markdown.
std::string keywordHelp(const Keyword &k)
{
    std::string text = "**" + summary(k) + "** — " + k.meaning;
    if (k.conditions != nullptr)
        text += std::string("\n\nX: ") + k.conditions;
    // Operands are lettered by position, so index 2 is shown as C.
    for (std::size_t i = 0; i < operandCount(k); ++i)
        text += std::string("\n\n") + static_cast<char>('A' + i) + ": " + k.operands[i];
    return text;
}

// FUNCTION and EQU are settled before the keyword table is asked. A label on a block becomes a
// reference, and whatever is left, including a word not in the table, counts as a variable.
int completionKind(const std::string &operation)
{
    if (operation == "FUNCTION")
        return kCompletionFunction;
    if (operation == "EQU")
        return kCompletionConstant;
    const Keyword *k = findKeyword(operation);
    if (k != nullptr && k->kind == KeywordKind::Block)
        return kCompletionReference;
    return kCompletionVariable;
}

// Does not look at the keyword table, so block labels reach the final return together with any
// operation not named above.
int symbolKind(const std::string &operation)
{
    if (operation == "FUNCTION")
        return kSymbolFunction;
    if (operation == "VARIABLE" || operation == "FVARIABLE" || operation == "BVARIABLE")
        return kSymbolVariable;
    if (operation == "EQU")
        return kSymbolConstant;
    if (operation == "TABLE" || operation == "QTABLE" || operation == "MATRIX")
        return kSymbolArray;
    if (operation == "STORAGE")
        return kSymbolStruct;
    return kSymbolKey;
}

// Whether a name defined by `operation` may stand after "FAMILY$".
bool fitsFamily(const std::string &family, const NameDefinition &def)
{
    const FamilyHelp *f = findFamily(family);
    // A family that is unknown, or listed without a set of statements, accepts any name. Otherwise
    // one match is enough: TB takes a name from TABLE or from QTABLE, and N takes any block label.
    if (f == nullptr || f->names == nullptr)
        return true;
    std::istringstream words(f->names);
    for (std::string w; words >> w;) {
        if ((w == "block" && def.block) || w == def.operation)
            return true;
    }
    return false;
}

// Whether operand `index` (0 for A) of a block names a block: a destination or a conjugate MATCH.
bool namesBlock(const std::string &op, std::size_t index)
{
    // Indexes count from 0, so 1 is B, 2 is C and 5 is F. blockGraph draws its edges from the same
    // operands; a change here usually needs one there too.
    if (op == "TRANSFER")
        return index == 1 || index == 2;
    if (op == "UNLINK")
        return index == 1 || index == 5;
    if (op == "GATE" || op == "SPLIT" || op == "LOOP")
        return index == 1;
    if (op == "TEST" || op == "LINK" || op == "PREEMPT" || op == "FUNAVAIL")
        return index == 2;
    if (op == "SELECT")
        return index == 5;
    return op == "MATCH" && index == 0;
}

// The statement that must define the entity operand `index` names, or nullptr when any name may stand.
const char *definingStatement(const std::string &op, std::size_t index)
{
    // Only operand A can name such an entity, so ENTER asks for a STORAGE name in A and leaves B
    // open.
    if (index != 0)
        return nullptr;
    if (op == "ENTER" || op == "LEAVE" || op == "SUNAVAIL" || op == "SAVAIL")
        return "STORAGE";
    if (op == "TABULATE")
        return "TABLE";
    if (op == "MSAVEVALUE")
        return "MATRIX";
    return nullptr;
}

} // namespace

// The id is null when the failing request could not be identified, as JSON-RPC requires.
void Server::error(const Json &id, int code, const std::string &message)
{
    send_({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Server::malformedHeader()
{
    error(nullptr, kParseError, "malformed message header");
}

void Server::receive(const std::string &body)
{
    // Parsing runs with exceptions turned off; broken text comes back as a discarded value, which
    // must be tested before anything else is done with it.
    Json message = Json::parse(body, nullptr, false);
    if (message.is_discarded()) {
        error(nullptr, kParseError, "the message is not JSON");
        return;
    }
    if (message.is_array()) {
        // Batches are not part of the protocol.
        error(nullptr, kInvalidRequest, "batches are not supported");
        return;
    }
    handle(message);
}

void Server::handle(const Json &message)
{
    // The presence of an id separates a request from a notification. An explicit null id counts as
    // present, then fails the type test below and is answered as an invalid request.
    const bool hasId = message.is_object() && message.contains("id");
    const Json id = hasId ? message["id"] : Json(nullptr);
    if (!message.is_object() || message.value("jsonrpc", "") != "2.0" || !message.contains("method") ||
        !message["method"].is_string() || (hasId && !id.is_number_integer() && !id.is_string())) {
        // A response from the client (to a request we never send) is no error.
        if (message.is_object() && hasId && !message.contains("method") &&
            (message.contains("result") || message.contains("error")))
            return;
        // The id is echoed only if it is an integer or a string; any other kind is answered with
        // null.
        error(hasId && (id.is_number_integer() || id.is_string()) ? id : Json(nullptr), kInvalidRequest,
              "not a JSON-RPC 2.0 request");
        return;
    }
    const std::string method = message["method"];
    // Missing params become an empty object, so a method that needs a field fails with a JSON
    // exception and the client hears of invalid parameters.
    const Json params = message.contains("params") ? message["params"] : Json::object();
    // Notifications branch off before the shutdown test, which lets "exit" through after
    // "shutdown".
    if (!hasId) {
        notification(method, params);
        return;
    }
    if (shutdown_) {
        error(id, kInvalidRequest, "the server is shutting down");
        return;
    }
    try {
        Json result = request(method, params);
        // request reports an unknown method through this marker object rather than an exception.
        // Ordinary results must therefore not use the key "__error".
        if (result.is_object() && result.contains("__error")) {
            error(id, result["__error"], result["message"]);
            return;
        }
        send_({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
    } catch (const Json::exception &e) {
        error(id, kInvalidParams, std::string("invalid parameters: ") + e.what());
    }
}

const Document *Server::document(const Json &params) const
{
    // A missing or mistyped uri throws, while a well-formed uri that is not open gives nullptr, so
    // callers can tell a bad request from an unknown document. The pointer must not be kept past
    // the next notification, which may replace or erase the document.
    const auto found = documents_.find(params.at("textDocument").at("uri").get<std::string>());
    return found == documents_.end() ? nullptr : &found->second;
}

Json Server::request(const std::string &method, const Json &params)
{
    if (method == "initialize") {
        // Change kind 1 means full text on each change, which is what notification relies on when
        // it reads only the last entry. The trigger characters correspond to the places where
        // contextAt changes its answer: '$' starts a family's name, a blank or comma a new
        // operand.
        Json capabilities = {
            {"positionEncoding", "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
            {"completionProvider", {{"triggerCharacters", {"$"}}}},
            {"hoverProvider", true},
            {"signatureHelpProvider", {{"triggerCharacters", {" ", ","}}}},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"documentSymbolProvider", true},
            {"experimental", {{"blockGraphProvider", true}}},
        };
        return {{"capabilities", capabilities},
                {"serverInfo", {{"name", "gpss-language-server"}, {"version", ZELVAR_VERSION}}}};
    }
    if (method == "shutdown") {
        shutdown_ = true;
        return nullptr;
    }
    // rfind with position 0 tests for a prefix. The method name is checked in full before the
    // parameters are read, so an unknown method is reported as such even if its parameters are
    // also wrong.
    const bool onDocument = method.rfind("textDocument/", 0) == 0 || method == "gpss/blockGraph";
    if (!onDocument)
        return {{"__error", kMethodNotFound}, {"message", "unknown method " + method}};
    static const std::set<std::string> known = {
        "textDocument/completion", "textDocument/hover",      "textDocument/signatureHelp",
        "textDocument/definition", "textDocument/references", "textDocument/documentSymbol",
        "gpss/blockGraph"};
    if (!known.count(method))
        return {{"__error", kMethodNotFound}, {"message", "unknown method " + method}};
    const Document *d = document(params);
    const std::string uri = params.at("textDocument").at("uri");
    // This request and documentSymbol carry no position, so they must be answered before the
    // position is read below.
    if (method == "gpss/blockGraph")
        return d == nullptr ? Json(nullptr) : blockGraph(*d);
    if (method == "textDocument/documentSymbol")
        return d == nullptr ? Json(nullptr) : documentSymbols(*d);
    // Read before the test for an unopened document, so a malformed position is an error in either
    // case; a good position in an unopened document is answered with null.
    const Position p{params.at("position").at("line").get<int>(),
                     params.at("position").at("character").get<int>()};
    if (d == nullptr)
        return nullptr;
    if (method == "textDocument/completion")
        return completion(*d, p);
    if (method == "textDocument/hover")
        return hover(*d, p);
    if (method == "textDocument/signatureHelp")
        return signatureHelp(*d, p);
    if (method == "textDocument/definition")
        return definition(*d, uri, p);
    // Of the known methods only references is left here. Without a context the label itself is
    // left out of the answer.
    const bool withDeclaration =
        params.contains("context") && params["context"].value("includeDeclaration", false);
    return references(*d, uri, p, withDeclaration);
}

void Server::notification(const std::string &method, const Json &params)
{
    // Notifications are never answered, not even when they are wrong.
    try {
        if (method == "exit") {
            exited_ = true;
        } else if (method == "textDocument/didOpen") {
            const Json &doc = params.at("textDocument");
            const std::string uri = doc.at("uri");
            // A Document is rebuilt from the text rather than edited, so lines, names and errors
            // always belong together. It must be stored before publish, which looks it up again.
            documents_.insert_or_assign(uri, Document(doc.at("text").get<std::string>()));
            publish(uri);
        } else if (method == "textDocument/didChange") {
            const std::string uri = params.at("textDocument").at("uri");
            const Json &changes = params.at("contentChanges");
            // Guards the call to back() below; a change without entries leaves the stored text as
            // it is.
            if (!changes.is_array() || changes.empty())
                return;
            // Full text only: the last change holds the whole document.
            documents_.insert_or_assign(uri, Document(changes.back().at("text").get<std::string>()));
            publish(uri);
        } else if (method == "textDocument/didClose") {
            const std::string uri = params.at("textDocument").at("uri");
            // The empty list makes the client drop the markers of a closed model. Nothing is sent
            // for a uri that was not open.
            if (documents_.erase(uri) > 0) {
                send_({{"jsonrpc", "2.0"},
                       {"method", "textDocument/publishDiagnostics"},
                       {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}});
            }
        }
    } catch (const Json::exception &) {
    }
}

// The uri must already be in documents_. The full list goes out each time, even when empty,
// because it replaces the previous one in the client and so clears corrected errors.
void Server::publish(const std::string &uri)
{
    const Document &d = documents_.at(uri);
    Json diagnostics = Json::array();
    for (const Diagnostic &e : d.errors()) {
        diagnostics.push_back({{"range", toJson(d.errorRange(e))},
                               {"severity", kSeverityError},
                               {"source", "gpss"},
                               {"message", e.message}});
    }
    send_({{"jsonrpc", "2.0"},
           {"method", "textDocument/publishDiagnostics"},
           {"params", {{"uri", uri}, {"diagnostics", diagnostics}}}});
}

Json Server::completion(const Document &d, Position p) const
{
    const StatementContext context = d.contextAt(p);
    Json items = Json::array();
    switch (context.slot) {
    case StatementContext::Slot::None:
        break;
    case StatementContext::Slot::Operation:
        for (const Keyword &k : keywords()) {
            items.push_back({{"label", k.word},
                             {"kind", kCompletionKeyword},
                             {"detail", summary(k)},
                             {"documentation", {{"kind", "markdown"}, {"value", keywordHelp(k)}}}});
        }
        break;
    case StatementContext::Slot::Condition: {
        // Not null here: contextAt chooses the Condition slot only after finding the keyword and
        // seeing that it has conditions.
        const Keyword *k = findKeyword(context.operation);
        std::istringstream words(k->conditions);
        for (std::string w; words >> w;)
            items.push_back(
                {{"label", w}, {"kind", kCompletionEnumMember}, {"detail", context.operation + " " + w}});
        break;
    }
    case StatementContext::Slot::Operands: {
        // A destination takes a block's label; a storage, table or matrix operand its defined names;
        // after "FAMILY$" the names that family reads; any other operand an SNA or any name.
        const bool block = context.family.empty() && namesBlock(context.operation, context.operand);
        const char *defining =
            context.family.empty() ? definingStatement(context.operation, context.operand) : nullptr;
        // Attributes are offered only where neither a family nor the operand's role narrows the
        // choice. In operand A of ENTER, for example, only STORAGE names are listed.
        if (context.family.empty() && !block && defining == nullptr) {
            for (const FamilyHelp &f : kFamilies)
                items.push_back({{"label", f.family}, {"kind", kCompletionProperty}, {"detail", f.meaning}});
        }
        for (const NameDefinition &def : d.definitions()) {
            // Each of the three tests applies only when its restriction is active. After "FN$"
            // just FUNCTION names remain, while after "Q$" every definition passes, because that
            // row lists no statements.
            if ((!context.family.empty() && !fitsFamily(context.family, def)) || (block && !def.block) ||
                (defining != nullptr && def.operation != defining))
                continue;
            items.push_back({{"label", def.name},
                             {"kind", completionKind(def.operation)},
                             {"detail", def.operation + ", строка " + std::to_string(def.line + 1)}});
        }
        break;
    }
    }
    // The list is not narrowed by the letters already typed; declaring it complete lets the client
    // filter it without asking again.
    return {{"isIncomplete", false}, {"items", items}};
}

Json Server::hover(const Document &d, Position p) const
{
    Range range;
    const std::string word = d.wordAt(p, &range);
    if (word.empty())
        return nullptr;
    const Statement *st = d.operationAt(p);
    const Keyword *k = findKeyword(word);
    std::string text;
    // Decides between two meanings of one word. On the operation field the keyword wins; elsewhere
    // a label with the same spelling wins, and the keyword's help appears only if no such label is
    // defined.
    if (k != nullptr && (st != nullptr || d.definitionOf(word) == nullptr)) {
        text = keywordHelp(*k);
    } else if (const NameDefinition *def = d.definitionOf(word)) {
        text = "**" + def->name + "** — " + def->operation + ", строка " + std::to_string(def->line + 1) +
               "\n\n```gpss\n" + d.lines()[def->line] + "\n```";
    } else {
        return nullptr;
    }
    return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", toJson(range)}};
}

Json Server::signatureHelp(const Document &d, Position p) const
{
    const StatementContext context = d.contextAt(p);
    if (context.slot != StatementContext::Slot::Operands)
        return nullptr;
    const Keyword *k = findKeyword(context.operation);
    const std::size_t count = operandCount(*k);
    // An operation without operands must leave here, since both 2 * count - 1 and count - 1 below
    // would wrap around at zero.
    if (count == 0)
        return nullptr;
    std::string label = summary(*k);
    // The letters and their commas take 2 * count - 1 characters at the end of the label.
    // "GENERATE A,B,C,D,E" has 18 characters and 5 operands, so A is at 18 - 9 = 9 and C at 9 + 2
    // * 2 = 13.
    const std::size_t lettersAt = label.size() - (2 * count - 1);
    Json parameters = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        const int at = static_cast<int>(lettersAt + 2 * i);
        parameters.push_back({{"label", {at, at + 1}}, {"documentation", k->operands[i]}});
    }
    // Extra commas keep the last operand highlighted: index 7 with five operands becomes 4.
    const std::size_t active = std::min(context.operand, count - 1);
    return {{"signatures",
             {{{"label", label},
               {"documentation", k->meaning},
               {"parameters", parameters},
               {"activeParameter", active}}}},
            {"activeSignature", 0},
            {"activeParameter", active}};
}

Json Server::definition(const Document &d, const std::string &uri, Position p) const
{
    // With no word under the caret the lookup is for an empty name, which collectNames never
    // indexes, so the answer is null.
    const NameDefinition *def = d.definitionOf(d.wordAt(p));
    return def == nullptr ? Json(nullptr) : location(uri, def->range);
}

Json Server::references(const Document &d, const std::string &uri, Position p, bool withDeclaration) const
{
    const std::string word = d.wordAt(p);
    Json out = Json::array();
    if (word.empty())
        return out;
    // Places come in the order of the statements. They cover labels and operand names, and a label
    // defined twice is reported at both places when declarations are wanted.
    for (const Occurrence &o : d.occurrencesOf(word)) {
        if (withDeclaration || !o.definition)
            out.push_back(location(uri, o.range));
    }
    return out;
}

Json Server::documentSymbols(const Document &d) const
{
    Json out = Json::array();
    for (const Statement &st : d.statements()) {
        const int line0 = st.line - 1;
        const Keyword *k = findKeyword(st.operation);
        // A label puts any statement in the outline under that name. Without one only control
        // statements are shown, named by their operation and operand field so that repeated ones
        // can be told apart; other unlabelled statements are left out.
        if (!st.label.empty()) {
            out.push_back({{"name", st.label},
                           {"detail", st.operation},
                           {"kind", symbolKind(st.operation)},
                           {"range", toJson(d.lineRange(line0))},
                           {"selectionRange", toJson(d.fieldRange(line0, st.labelSpan))}});
        } else if (k != nullptr && k->kind == KeywordKind::Control) {
            std::string name = st.operation;
            if (!st.operandField.empty())
                name += ' ' + st.operandField;
            out.push_back({{"name", name},
                           {"kind", kSymbolEvent},
                           {"range", toJson(d.lineRange(line0))},
                           {"selectionRange", toJson(d.fieldRange(line0, st.operationSpan))}});
        }
    }
    return out;
}

Json Server::blockGraph(const Document &d) const
{
    // The blocks as the compiler places them: every block statement up to END, numbered from 1.
    std::vector<const Statement *> blocks;
    std::map<std::string, int> numberOfLabel;
    for (const Statement &st : d.statements()) {
        if (st.operation == "END")
            break;
        // Statements that are not blocks are skipped without using up a number, so a definition
        // between two blocks does not shift the numbering.
        const Keyword *k = findKeyword(st.operation);
        if (k == nullptr || k->kind != KeywordKind::Block)
            continue;
        blocks.push_back(&st);
        // The size after push_back is the block's 1-based number. For a repeated label the first
        // block is kept, in line with definitionOf.
        if (!st.label.empty())
            numberOfLabel.emplace(st.label, static_cast<int>(blocks.size()));
    }
    const int count = static_cast<int>(blocks.size());
    Json blockList = Json::array();
    Json edges = Json::array();
    auto operand = [](const Statement &st, std::size_t i) {
        // Trailing operands may be absent from the vector; they read as empty, the same as one
        // left blank between commas.
        return i < st.operands.size() ? st.operands[i] : std::string();
    };
    auto edge = [&](int from, const std::string &target, const char *kind, const char *letter,
                    const std::string &mode = {}) {
        Json e = {{"from", from}, {"kind", kind}, {"operand", letter}};
        // 0 stands for an unresolved target. A label is tried first, then a plain block number;
        // the limit of eight digits keeps stoi within the range of int.
        int to = 0;
        const auto found = numberOfLabel.find(target);
        if (found != numberOfLabel.end()) {
            to = found->second;
        } else if (!target.empty() && target.find_first_not_of("0123456789") == std::string::npos &&
                   target.size() < 9) {
            to = std::stoi(target);
        }
        // A number outside 1..count becomes null, and the target text is kept for display. With 12
        // blocks, "7" leads to block 7, while "40" gives a null end with target "40".
        e["to"] = to >= 1 && to <= count ? Json(to) : Json(nullptr);
        if (e["to"].is_null())
            e["target"] = target;
        if (kind == std::string("transfer"))
            e["mode"] = mode;
        edges.push_back(e);
    };
    for (int n = 1; n <= count; ++n) {
        const Statement &st = *blocks[n - 1];
        Json block = {{"number", n},
                      {"line", st.line - 1},
                      {"type", st.operation},
                      {"operands", st.operands},
                      {"range", toJson(d.lineRange(st.line - 1))}};
        if (!st.label.empty())
            block["label"] = st.label;
        if (!st.condition.empty())
            block["condition"] = st.condition;
        blockList.push_back(block);
        const std::string &op = st.operation;
        // The following block's number is passed as text so that edge resolves it like a written
        // operand: for block 3 of 5 it is "4". For the last block it is empty.
        const std::string next = n < count ? std::to_string(n + 1) : std::string();
        // These three get no "next" edge; whatever leaves them must come from their own branch
        // below.
        bool goesOn = op != "TERMINATE" && op != "TRANSFER" && op != "LINK";
        if (op == "TRANSFER") {
            // An empty mode and SBR both lead straight to B, without falling back to the next
            // block. FN and P draw no edge at all.
            const std::string mode = operand(st, 0);
            if (mode.empty()) {
                edge(n, operand(st, 1), "transfer", "B", mode);
            } else if (mode == "SBR") {
                edge(n, operand(st, 1), "transfer", "B", mode);
            } else if (mode != "FN" && mode != "P") {
                // SIM, BOTH, ALL, PICK and a fraction: B (empty: the next block) and C.
                edge(n, operand(st, 1).empty() ? next : operand(st, 1), "transfer", "B", mode);
                // TRANSFER .3,,OUT as block 4 of 9 gives two edges: B to block 5, since B is
                // empty, and C to the block labelled OUT.
                if (!operand(st, 2).empty())
                    edge(n, operand(st, 2), "transfer", "C", mode);
            }
        } else if (op == "TEST") {
            // The alternate exit is added to the "next" edge drawn at the end of the loop, so a
            // TEST with C has two ways out and one without C has just the next block.
            if (!operand(st, 2).empty())
                edge(n, operand(st, 2), "alternate", "C");
        } else if (op == "GATE") {
            if (!operand(st, 1).empty())
                edge(n, operand(st, 1), "alternate", "B");
        } else if (op == "SELECT") {
            if (!operand(st, 5).empty())
                edge(n, operand(st, 5), "alternate", "F");
        } else if (op == "LINK") {
            // LINK has no "next" edge, so without C the block has no outgoing edge.
            if (!operand(st, 2).empty())
                edge(n, operand(st, 2), "alternate", "C");
        } else if (op == "UNLINK") {
            // The B edge is drawn even when its target cannot be resolved, so the client can show
            // it as open; F appears only when written.
            edge(n, operand(st, 1), "unlink", "B");
            if (!operand(st, 5).empty())
                edge(n, operand(st, 5), "alternate", "F");
        } else if (op == "SPLIT") {
            edge(n, operand(st, 1), "split", "B");
        } else if (op == "LOOP") {
            edge(n, operand(st, 1), "loop", "B");
        } else if ((op == "PREEMPT" || op == "FUNAVAIL") && !operand(st, 2).empty()) {
            edge(n, operand(st, 2), "preempted", "C");
        } else if (op == "MATCH") {
            // The edge points to the conjugate MATCH block named in A; the "next" edge is still
            // added below.
            edge(n, operand(st, 0), "match", "A");
        }
        // The last block has no successor, and without the count test it would get an edge with an
        // empty target.
        if (goesOn && n < count)
            edge(n, next, "next", "");
    }
    return {{"blocks", blockList}, {"edges", edges}};
}

} // namespace gpss::lsp
