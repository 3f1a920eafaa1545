// A small JSON writer for the batch commands: UTF-8 out, amounts with exactly
// two decimals.
#pragma once
#include <string>
#include <string_view>

namespace misthos {

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& string(std::string_view utf8);
    JsonWriter& cp737String(std::string_view cp737);  // converted to UTF-8
    JsonWriter& integer(long long value);
    JsonWriter& amount(double value);     // exactly two decimals
    JsonWriter& number(double value);     // shortest form that reads back
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    const std::string& text() const { return out_; }

private:
    void separate();
    std::string out_;
    bool needComma_ = false;
};

}  // namespace misthos
