#pragma once
// A small JSON writer for the command-line tools' output: objects and arrays are written in the
// order the caller adds their members.

#include <string>
#include <string_view>

namespace app {

// The text as a JSON string literal (quotes included).
std::string jsonQuote(std::string_view text);

class JsonObject {
public:
    JsonObject& add(std::string_view key, std::string_view text);
    JsonObject& add(std::string_view key, const char* text) { return add(key, std::string_view(text)); }
    JsonObject& add(std::string_view key, long long number);
    JsonObject& add(std::string_view key, int number) { return add(key, static_cast<long long>(number)); }
    JsonObject& add(std::string_view key, double number);
    JsonObject& add(std::string_view key, bool flag);
    JsonObject& addNull(std::string_view key);
    // A member whose value is already JSON text (a nested object or array).
    JsonObject& addRaw(std::string_view key, std::string_view json);
    std::string str() const { return "{" + body_ + "}"; }

private:
    void key(std::string_view name);
    std::string body_;
};

}  // namespace app
