/*
 * Turns JSON text into a tree of JsonValue by recursive descent and answers lookups into that
 * tree. parseJson builds a Parser over the text and calls document(), which reads one value and
 * refuses anything but blanks after it; value() picks the kind from the first character and calls
 * itself for elements and members. The parsing functions share one cursor, at_, which only moves
 * forward, and the malformed input they detect ends in an exception from fail(). Lookups that find
 * nothing return one shared null value instead of throwing.
 */
#include "json_value.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// A function-local static, so the reference that operator[] hands out stays valid after the call
// and a failed lookup can itself be looked up again.
const JsonValue &nullValue()
{
    static const JsonValue none;
    return none;
}

class Parser
{
public:
    explicit Parser(const std::string &text) : text_(text) {}

    JsonValue document()
    {
        JsonValue v = value();
        blanks();
        if (at_ != text_.size())
            fail("text after the value");
        return v;
    }

private:
    [[noreturn]] void fail(const std::string &what) const
    {
        throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(at_) + " of '" +
                                 text_.substr(0, 200) + "'");
    }

    void blanks()
    {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool take(char c)
    {
        // Blanks are skipped even when c does not follow; the cursor then rests on the next token.
        blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c)
    {
        if (!take(c))
            fail(std::string("'") + c + "' expected");
    }

    bool word(const char *w)
    {
        const std::string s(w);
        // The cursor moves only on a full match, and what follows the word is not looked at here.
        if (text_.compare(at_, s.size(), s) != 0)
            return false;
        at_ += s.size();
        return true;
    }

    std::string string()
    {
        expect('"');
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                fail("cut escape");
            c = text_[at_++];
            switch (c) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                if (at_ + 4 > text_.size())
                    fail("cut \\u escape");
                const unsigned long code = std::strtoul(text_.substr(at_, 4).c_str(), nullptr, 16);
                at_ += 4;
                if (code >= 0x80)
                    fail("\\u escape past ASCII (the session writes those as UTF-8)");
                out += static_cast<char>(code);
                break;
            }
            default:
                out += c;
            }
        }
        // The loop stops at a closing quote or at the end of the text; in the second case this
        // call fails, so an unterminated string is refused.
        expect('"');
        return out;
    }

    JsonValue value()
    {
        blanks();
        if (at_ >= text_.size())
            fail("value expected");
        JsonValue v;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            v.type = JsonValue::Type::Object;
            if (take('}'))
                return v;
            do {
                blanks();
                const std::string name = string();
                expect(':');
                // A repeated name overwrites the earlier member, so the last one wins.
                v.members[name] = value();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++at_;
            v.type = JsonValue::Type::Array;
            if (take(']'))
                return v;
            do
                v.items.push_back(value());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            v.type = JsonValue::Type::String;
            v.text = string();
        } else if (word("true") || word("false")) {
            v.type = JsonValue::Type::Bool;
            // Both words end in e, so the letter before it decides: u for true, s for false.
            v.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
        } else if (word("null")) {
            v.type = JsonValue::Type::Null;
        } else {
            // strtod finds where the number stops, and that length moves the cursor. For 1.50 the
            // number is 1.5 while text keeps 1.50.
            const char *start = text_.c_str() + at_;
            char *end = nullptr;
            v.number = std::strtod(start, &end);
            if (end == start)
                fail("unexpected character");
            v.type = JsonValue::Type::Number;
            v.text.assign(start, static_cast<std::size_t>(end - start));
            at_ += static_cast<std::size_t>(end - start);
        }
        return v;
    }

    // Held by reference: the text must outlive the parser, as it does within the single expression
    // in parseJson.
    const std::string &text_;
    std::size_t at_ = 0;
};

} // namespace

const JsonValue &JsonValue::operator[](const std::string &name) const
{
    const auto it = members.find(name);
    return it == members.end() ? nullValue() : it->second;
}

const JsonValue &JsonValue::operator[](std::size_t index) const
{
    return index < items.size() ? items[index] : nullValue();
}

JsonValue parseJson(const std::string &text)
{
    return Parser(text).document();
}
