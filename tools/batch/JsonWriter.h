#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// A small streaming JSON writer: values are appended in order and commas are placed
// automatically. Numbers are written locale-independently.
class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void String(std::string_view value);
    void Number(double value);
    void Integer(long long value);
    void Bool(bool value);

    const std::string& Text() const { return text; }

private:
    void Separate();
    std::string text;
    bool needComma = false;
};

} // namespace tavrel
