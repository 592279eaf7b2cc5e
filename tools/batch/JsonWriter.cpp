#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavrel {

void JsonWriter::Separate() {
    if (needComma) text += ',';
    needComma = true;
}

void JsonWriter::BeginObject() {
    Separate();
    text += '{';
    needComma = false;
}

void JsonWriter::EndObject() {
    text += '}';
    needComma = true;
}

void JsonWriter::BeginArray() {
    Separate();
    text += '[';
    needComma = false;
}

void JsonWriter::EndArray() {
    text += ']';
    needComma = true;
}

void JsonWriter::Key(std::string_view key) {
    String(key);
    text += ':';
    needComma = false;
}

void JsonWriter::String(std::string_view value) {
    Separate();
    text += '"';
    for (const char c : value) {
        switch (c) {
        case '"': text += "\\\""; break;
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\r': text += "\\r"; break;
        case '\t': text += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                text += escaped;
            } else {
                text += c;
            }
        }
    }
    text += '"';
}

void JsonWriter::Number(double value) {
    Separate();
    if (!std::isfinite(value)) {
        text += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

void JsonWriter::Integer(long long value) {
    Separate();
    text += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
    Separate();
    text += value ? "true" : "false";
}

} // namespace tavrel
