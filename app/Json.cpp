/*
 * Writes a JSON value as compact text, walking objects and arrays itself so that fractions come
 * out with four decimals, and leaving the other scalars to dump.
 */
#include "app/Json.h"

#include <cmath>
#include <cstdio>

namespace app {

namespace {

void writeJson(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ',';
                first = false;
                // The key is wrapped as a JSON string so that it gets its quotes and escapes.
                writeJson(Json(key), out);
                out += ':';
                writeJson(member, out);
            }
            out += '}';
            return;
        }
        case Json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i > 0) out += ',';
                writeJson(value[i], out);
            }
            out += ']';
            return;
        }
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            // JSON has no form for NaN or infinity.
            if (!std::isfinite(number)) {
                out += "null";
                return;
            }
            char buffer[32];
            // 83.25 becomes 83.2500; integers take the default case and get no decimals.
            std::snprintf(buffer, sizeof buffer, "%.4f", number);
            out += buffer;
            return;
        }
        // Bytes that are not valid UTF-8 are replaced, where dump would throw by default.
        default: out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace

std::string jsonText(const Json& value) {
    std::string out;
    writeJson(value, out);
    return out;
}

// A string comes back bare, without quotes or escapes.
std::string jsonScalarText(const Json& value) { return value.is_string() ? value.get<std::string>() : jsonText(value); }

}  // namespace app
