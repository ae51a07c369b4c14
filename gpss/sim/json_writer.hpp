#pragma once
// The one JSON encoder of the session's events: builds one line of compact JSON.
#include <cstdint>
#include <string>
#include <string_view>

namespace gpss {

class JsonWriter
{
public:
    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    // The name of the next member of the object being written.
    JsonWriter &key(std::string_view name);

    JsonWriter &value(std::int64_t v);
    JsonWriter &value(int v) { return value(static_cast<std::int64_t>(v)); }
    JsonWriter &value(double v); // six decimals, as report.gps; null when not finite
    JsonWriter &value(bool v);
    JsonWriter &value(std::string_view text); // bytes that are not UTF-8 become U+FFFD
    JsonWriter &value(const char *text) { return value(std::string_view(text)); }
    JsonWriter &null();

    // Shorthands for a member: key(name).value(v).
    template <typename T> JsonWriter &member(std::string_view name, const T &v) { return key(name).value(v); }

    const std::string &text() const { return text_; }
    std::string take() { return std::move(text_); }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::string text_;
    bool first_ = true;     // no member or element yet in the container being written
    bool afterKey_ = false; // a key was written: its value follows without a comma
};

} // namespace gpss
