#include "json_document.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace vorn::standin {
namespace {

// nlohmann's messages start with a tag such as "[json.exception.parse_error.101] ".
std::string WithoutTag(const std::string& message) {
    const size_t end = message.find("] ");
    return !message.empty() && message[0] == '[' && end != std::string::npos
               ? message.substr(end + 2)
               : message;
}

// Builds the tree from the parser's events. Each open array or object is a frame; a
// finished value goes into the frame below it.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    TreeBuilder(const std::string& text, JsonNode& root) : text_(text), root_(root) {}

    const std::string& problem() const { return problem_; }

    bool null() override { return Add(JsonNode{}); }
    bool boolean(bool value) override {
        JsonNode node = Scalar(JsonType::kBoolean);
        node.boolean = value;
        return Add(std::move(node));
    }
    bool number_integer(number_integer_t value) override {
        JsonNode node = Scalar(JsonType::kInteger);
        node.integer = value;
        return Add(std::move(node));
    }
    bool number_unsigned(number_unsigned_t value) override {
        JsonNode node = Scalar(JsonType::kUnsigned);
        node.number = value;
        return Add(std::move(node));
    }
    bool number_float(number_float_t, const string_t&) override {
        return Add(Scalar(JsonType::kFloat));
    }
    bool string(string_t& value) override {
        JsonNode node = Scalar(JsonType::kString);
        node.text = std::move(value);
        return Add(std::move(node));
    }
    bool binary(binary_t&) override { return Add(JsonNode{}); }
    bool start_object(std::size_t) override { return Open(JsonType::kObject); }
    bool key(string_t& key) override {
        Frame& frame = frames_.back();
        if (!frame.keys.insert(key).second) {
            const std::string place = Place();
            problem_ = (place.empty() ? "" : place + ".") + EscapeControls(key) + ": duplicate key";
            return false;
        }
        frame.pendingKey = std::move(key);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonType::kArray); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        problem_ = PlaceOf(position) + ": not valid JSON (" + EscapeControls(Detail(e.what())) + ")";
        return false;
    }

private:
    // Where the parser stopped, `position` bytes into the text, in our own words: the line
    // and the column (from 1) of the byte it stopped at.
    std::string PlaceOf(std::size_t position) const {
        const size_t at = position > 0 ? std::min(position - 1, text_.size()) : 0;
        size_t line = 1;
        size_t lineStart = 0;
        for (size_t i = 0; i < at; ++i) {
            if (text_[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
    }

    // The parser's own account of what is wrong, without its tag and its place.
    static std::string Detail(const std::string& message) {
        const std::string untagged = WithoutTag(message);
        const size_t colon = untagged.find(": ");
        return colon != std::string::npos ? untagged.substr(colon + 2) : untagged;
    }

    struct Frame {
        JsonNode node;
        std::string pendingKey;
        std::unordered_set<std::string> keys;
    };

    static JsonNode Scalar(JsonType type) {
        JsonNode node;
        node.type = type;
        return node;
    }

    bool Open(JsonType type) {
        frames_.push_back({Scalar(type), {}, {}});
        return true;
    }

    bool Close() {
        JsonNode node = std::move(frames_.back().node);
        frames_.pop_back();
        return Add(std::move(node));
    }

    bool Add(JsonNode node) {
        if (frames_.empty()) {
            root_ = std::move(node);
        } else if (Frame& frame = frames_.back(); frame.node.type == JsonType::kArray) {
            frame.node.items.push_back(std::move(node));
        } else {
            frame.node.members.emplace_back(std::move(frame.pendingKey), std::move(node));
        }
        return true;
    }

    // Where the innermost open object is, as "categories[0].items[2]"; empty at the top.
    std::string Place() const {
        std::string place;
        for (size_t f = 1; f < frames_.size(); ++f) {
            const JsonNode& parent = frames_[f - 1].node;
            if (parent.type == JsonType::kArray) {
                place += "[" + std::to_string(parent.items.size()) + "]";
            } else {
                place += (place.empty() ? "" : ".") + EscapeControls(frames_[f - 1].pendingKey);
            }
        }
        return place;
    }

    const std::string& text_;
    JsonNode& root_;
    std::vector<Frame> frames_;
    std::string problem_;
};

}  // namespace

const JsonNode* JsonNode::Find(const std::string& key) const {
    for (const auto& [name, value] : members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

const char* TypeName(JsonType type) {
    switch (type) {
    case JsonType::kNull: return "null";
    case JsonType::kBoolean: return "boolean";
    case JsonType::kInteger:
    case JsonType::kUnsigned:
    case JsonType::kFloat: return "number";
    case JsonType::kString: return "string";
    case JsonType::kArray: return "array";
    case JsonType::kObject: return "object";
    }
    return "value";
}

std::string ParseJson(const std::string& text, JsonNode& root) {
    TreeBuilder builder(text, root);
    const bool parsed = nlohmann::json::sax_parse(text, &builder);
    if (parsed) {
        return {};
    }
    return builder.problem().empty() ? "not a JSON document" : builder.problem();
}

namespace {

// Control characters as escapes, and with `quotes` the quote and the backslash too.
std::string Escape(const std::string& text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (quotes && (c == '"' || c == '\\')) {
            out += '\\';
            out += c;
        } else if (code < 0x20 || code == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", code);
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapeControls(const std::string& text) { return Escape(text, false); }

std::string JsonString(const std::string& text) { return "\"" + Escape(text, true) + "\""; }

}  // namespace vorn::standin
