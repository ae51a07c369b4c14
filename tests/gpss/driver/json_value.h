#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A parsed JSON value, enough to read the session's events in tests.
struct JsonValue
{
    enum class Type
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text; // a string, or a number as written
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    bool isNull() const { return type == Type::Null; }
    // A member; a null value when missing (so lookups chain).
    const JsonValue &operator[](const std::string &name) const;
    const JsonValue &operator[](std::size_t index) const;
    std::size_t size() const { return type == Type::Array ? items.size() : members.size(); }
    std::int64_t integer() const { return static_cast<std::int64_t>(number); }
};

// Parses one JSON text; throws std::runtime_error saying where it is malformed.
JsonValue parseJson(const std::string &text);
