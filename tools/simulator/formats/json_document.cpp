#include "json_document.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace vorn::simulator {
namespace {

// nlohmann's messages start with a tag such as "[json.exception.parse_error.101] ".
std::string WithoutTag(const std::string& message) {
    const size_t end = message.find("] ");
    return !message.empty() && message[0] == '[' && end != std::string::npos
               ? message.substr(end + 2)
               : message;
}

// "line L, column C" of byte `at` of `text`, from 1.
std::string LineAndColumn(const std::string& text, size_t at) {
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

// Builds the tree from the parser's events. Each open array or object is a frame; a
// finished value goes into the frame below it.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    TreeBuilder(const std::string& text, JsonNode& root, const JsonDiversion& diversion)
        : text_(text), root_(root), diversion_(diversion) {}

    // What is wrong, once the parse has stopped or ended: the first problem that stopped it,
    // else the diverted value's reader's.
    const std::string& problem() const { return problem_.empty() ? readerProblem_ : problem_; }

    bool null() override { return Add(JsonScalar{}); }
    bool boolean(bool value) override {
        JsonScalar scalar{JsonType::kBoolean};
        scalar.boolean = value;
        return Add(scalar);
    }
    bool number_integer(number_integer_t value) override {
        JsonScalar scalar{JsonType::kInteger};
        scalar.integer = value;
        return Add(scalar);
    }
    bool number_unsigned(number_unsigned_t value) override {
        JsonScalar scalar{JsonType::kUnsigned};
        scalar.number = value;
        return Add(scalar);
    }
    bool number_float(number_float_t, const string_t&) override {
        return Add(JsonScalar{JsonType::kFloat});
    }
    bool string(string_t& value) override {
        JsonScalar scalar{JsonType::kString};
        scalar.text = &value;
        return Add(scalar);
    }
    bool binary(binary_t&) override { return Add(JsonScalar{}); }
    bool start_object(std::size_t) override { return Open(JsonType::kObject); }
    bool key(string_t& key) override {
        if (reader_ != nullptr) {
            return Forward([&key](JsonValueReader& reader) { return reader.Key(key); });
        }
        Frame& frame = frames_.back();
        if (!frame.keys.Insert(key)) {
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
        return LineAndColumn(text_, position > 0 ? std::min(position - 1, text_.size()) : 0);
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
        JsonKeySet keys;
    };

    static JsonNode Node(JsonType type) {
        JsonNode node;
        node.type = type;
        return node;
    }

    // Whether the value that opens now is the one the diversion names.
    bool IsDiverted() const {
        if (diversion_.reader == nullptr) {
            return false;
        }
        if (diversion_.key == nullptr) {
            return frames_.empty();
        }
        return frames_.size() == 1 && frames_[0].node.type == JsonType::kObject &&
               frames_[0].pendingKey == diversion_.key;
    }

    // Each event of the diverted value goes to its reader until it refuses one; the parse
    // goes on, so that a syntax error later in the text still comes first.
    template <typename Event>
    bool Forward(Event event) {
        if (readerProblem_.empty() && !event(*reader_)) {
            readerProblem_ = reader_->problem();
        }
        return true;
    }

    bool Open(JsonType type) {
        if (frames_.size() + divertedDepth_ >= kMaxJsonDepth) {
            problem_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        if (reader_ == nullptr && IsDiverted()) {
            reader_ = diversion_.reader;
            divertedType_ = type;
        }
        if (reader_ != nullptr) {
            ++divertedDepth_;
            return Forward([type](JsonValueReader& reader) { return reader.Open(type); });
        }
        frames_.push_back({Node(type), {}, {}});
        return true;
    }

    bool Close() {
        if (reader_ != nullptr) {
            Forward([](JsonValueReader& reader) { return reader.Close(); });
            if (--divertedDepth_ > 0) {
                return true;
            }
            reader_ = nullptr;
            return Add(Node(divertedType_));
        }
        JsonNode node = std::move(frames_.back().node);
        frames_.pop_back();
        return Add(std::move(node));
    }

    bool Add(const JsonScalar& scalar) {
        if (reader_ != nullptr) {
            return Forward([&scalar](JsonValueReader& reader) { return reader.Scalar(scalar); });
        }
        JsonNode node = Node(scalar.type);
        node.number = scalar.number;
        node.integer = scalar.integer;
        node.boolean = scalar.boolean;
        if (scalar.text != nullptr) {
            node.text = *scalar.text;
        }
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
    const JsonDiversion diversion_;
    std::vector<Frame> frames_;
    JsonValueReader* reader_ = nullptr;  // while a diverted value is open
    size_t divertedDepth_ = 0;
    JsonType divertedType_ = JsonType::kNull;
    std::string problem_;
    std::string readerProblem_;
};

}  // namespace

JsonNode::~JsonNode() {
    if (items.empty() && members.empty()) {
        return;
    }
    // Each node taken off the stack gives up its children first, so that its own
    // destructor finds none.
    std::vector<JsonNode> pending;
    const auto takeChildren = [&pending](JsonNode& node) {
        for (JsonNode& item : node.items) {
            pending.push_back(std::move(item));
        }
        for (auto& member : node.members) {
            pending.push_back(std::move(member.second));
        }
        node.items.clear();
        node.members.clear();
    };
    takeChildren(*this);
    while (!pending.empty()) {
        JsonNode node = std::move(pending.back());
        pending.pop_back();
        takeChildren(node);
    }
}

bool JsonKeySet::Insert(const std::string& key) {
    constexpr size_t kCompared = 16;
    if (many_.empty()) {
        if (std::find(few_.begin(), few_.end(), key) != few_.end()) {
            return false;
        }
        if (few_.size() < kCompared) {
            few_.push_back(key);
            return true;
        }
        many_.insert(few_.begin(), few_.end());
    }
    return many_.insert(key).second;
}

void JsonKeySet::Clear() {
    few_.clear();
    if (!many_.empty()) {
        many_.clear();
    }
}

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

namespace {

// A file in another encoding than UTF-8, by its byte-order mark; null for none.
const char* OtherEncoding(const std::string& text) {
    const auto starts = [&text](const char* mark, size_t length) {
        return text.compare(0, length, mark, length) == 0;
    };
    if (starts("\xFF\xFE\0\0", 4)) {
        return "UTF-32 (little-endian)";
    }
    if (starts("\0\0\xFE\xFF", 4)) {
        return "UTF-32 (big-endian)";
    }
    if (starts("\xFF\xFE", 2)) {
        return "UTF-16 (little-endian)";
    }
    if (starts("\xFE\xFF", 2)) {
        return "UTF-16 (big-endian)";
    }
    return nullptr;
}

}  // namespace

std::string ParseJson(const std::string& text, JsonNode& root, const JsonDiversion& diversion) {
    if (const char* encoding = OtherEncoding(text)) {
        return std::string("not UTF-8: the file is ") + encoding +
               " text (it starts with that byte-order mark); save it as UTF-8";
    }
    // nlohmann's parser would stop at a NUL as at the end of the text, and take what is
    // before it for the whole file.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        return LineAndColumn(text, nul) + ": a NUL byte, which a JSON text never holds";
    }
    TreeBuilder builder(text, root, diversion);
    const bool parsed = nlohmann::json::sax_parse(text, &builder);
    if (parsed) {
        return builder.problem();
    }
    return builder.problem().empty() ? "not a JSON document" : builder.problem();
}

namespace {

// Control characters as escapes, and with `quotes` the quote and the backslash too.
// The length of the well-formed UTF-8 sequence that starts at byte `at` (a lead byte of
// 0xC2 to 0xF4), or 0: no overlong forms, surrogates or code points above U+10FFFF.
size_t Utf8SequenceAt(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // The second byte's range depends on the lead; the others are 0x80..0xBF.
    const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (length == 0 || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

std::string Escape(const std::string& text, bool quotes) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
        } else if (code < 0x80) {
            out += c;
        } else if (const size_t length = Utf8SequenceAt(text, i); length > 0) {
            out.append(text, i, length);
            i += length - 1;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\x%02X", code);
            out += escape;
        }
    }
    return out;
}

}  // namespace

std::string EscapeControls(const std::string& text) { return Escape(text, false); }

std::string JsonString(const std::string& text) { return "\"" + Escape(text, true) + "\""; }

}  // namespace vorn::simulator
