// SPDX-License-Identifier: MIT
#include "json_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vorn::simulator {
namespace {

// nlohmann's messages start with a tag such as "[json.exception.parse_error.101] ", then
// its own account of the place, up to ": ".
std::string ParserDetail(const std::string& message) {
    const size_t tagEnd = message.find("] ");
    const std::string untagged = !message.empty() && message[0] == '[' && tagEnd != std::string::npos
                                     ? message.substr(tagEnd + 2)
                                     : message;
    const size_t colon = untagged.find(": ");
    return colon != std::string::npos ? untagged.substr(colon + 2) : untagged;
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

// How many single-character edits turn `a` into `b`, case aside.
size_t EditDistance(const std::string& a, const std::string& b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                               diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The known key that `key` is a slip of: the nearest, when a few edits (at most a third of
// its letters, and two for any) make one of the other; null when none is that near.
const char* NearestKey(const std::string& key, const std::vector<const char*>& known) {
    const char* nearest = nullptr;
    size_t nearestDistance = 0;
    for (const char* candidate : known) {
        const size_t distance = EditDistance(key, candidate);
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    const size_t length = std::max(key.size(), nearest != nullptr ? std::strlen(nearest) : 0);
    return nearest != nullptr && nearestDistance <= std::max<size_t>(2, length / 3) &&
                   nearestDistance < length
               ? nearest
               : nullptr;
}

// The parse: nlohmann's SAX events checked (duplicate keys, depth), with the place of each,
// built into the tree or passed to the diverted value's reader.
class CheckedParse : public nlohmann::json_sax<Json>, public JsonPath {
public:
    CheckedParse(const std::string& text, Json& root, const JsonDiversion& diversion)
        : text_(text), root_(root), diversion_(diversion) {
        if (diversion_.reader != nullptr) {
            diversion_.reader->Follow(*this);
        }
    }

    // What is wrong, once the parse has stopped or ended: the first problem that stopped it,
    // else the diverted value's reader's.
    const std::string& problem() const { return problem_.empty() ? readerProblem_ : problem_; }

    std::string Here() const override { return PlaceAt(depth_); }
    std::string Innermost() const override { return PlaceAt(depth_ == 0 ? 0 : depth_ - 1); }
    const std::string& Key() const override { return frames_[depth_ - 1].key; }

    bool null() override {
        return Scalar([](JsonStreamReader& r) { return r.null(); }, [] { return Json(); });
    }
    bool boolean(bool value) override {
        return Scalar([value](JsonStreamReader& r) { return r.boolean(value); },
                      [value] { return Json(value); });
    }
    bool number_integer(number_integer_t value) override {
        return Scalar([value](JsonStreamReader& r) { return r.number_integer(value); },
                      [value] { return Json(value); });
    }
    bool number_unsigned(number_unsigned_t value) override {
        return Scalar([value](JsonStreamReader& r) { return r.number_unsigned(value); },
                      [value] { return Json(value); });
    }
    bool number_float(number_float_t value, const string_t& text) override {
        return Scalar([value, &text](JsonStreamReader& r) { return r.number_float(value, text); },
                      [value] { return Json(value); });
    }
    bool string(string_t& value) override {
        return Scalar([&value](JsonStreamReader& r) { return r.string(value); },
                      [&value] { return Json(std::move(value)); });
    }
    bool binary(binary_t& value) override {
        return Scalar([&value](JsonStreamReader& r) { return r.binary(value); },
                      [&value] { return Json::binary(std::move(value)); });
    }
    bool start_object(std::size_t size) override {
        return Open(Json::value_t::object,
                    [size](JsonStreamReader& r) { return r.start_object(size); });
    }
    bool start_array(std::size_t size) override {
        return Open(Json::value_t::array, [size](JsonStreamReader& r) { return r.start_array(size); });
    }
    bool end_object() override { return Close([](JsonStreamReader& r) { return r.end_object(); }); }
    bool end_array() override { return Close([](JsonStreamReader& r) { return r.end_array(); }); }
    bool key(string_t& key) override {
        Frame& frame = frames_[depth_ - 1];
        if (!frame.keys.Insert(key)) {
            problem_ = PlaceName(MemberPlace(Innermost(), key)) + ": duplicate key";
            return false;
        }
        frame.key = key;
        if (reader_ != nullptr) {
            Forward([&key](JsonStreamReader& r) { return r.key(key); });
        }
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // The place is ours: the line and the column (from 1) of the byte it stopped at.
        const size_t at = position > 0 ? std::min(position - 1, text_.size()) : 0;
        problem_ = LineAndColumn(text_, at) + ": not valid JSON (" + EscapeControls(ParserDetail(e.what())) + ")";
        return false;
    }

private:
    // An open array or object: `node` is its place in the tree, null while diverted.
    struct Frame {
        bool array = false;
        size_t index = 0;  // of the element being read, in an array
        std::string key;   // of the member being read, in an object
        JsonKeySet keys;
        Json* node = nullptr;
    };

    // The place of the value that the frame at `depth` (0: the top level) is reading.
    std::string PlaceAt(size_t depth) const {
        std::string place;
        for (size_t f = 0; f < depth; ++f) {
            place = frames_[f].array ? ElementPlace(place, frames_[f].index)
                                     : MemberPlace(place, frames_[f].key);
        }
        return place;
    }

    // Whether the value that opens now is the one the diversion names.
    bool IsDiverted() const {
        if (diversion_.reader == nullptr || reader_ != nullptr) {
            return false;
        }
        if (diversion_.key == nullptr) {
            return depth_ == 0;
        }
        return depth_ == 1 && !frames_[0].array && frames_[0].key == diversion_.key;
    }

    // Each event of the diverted value goes to its reader until it refuses one; the parse
    // goes on, so that a syntax error later in the text still comes first.
    template <typename Event>
    void Forward(Event event) {
        if (readerProblem_.empty() && !event(*reader_)) {
            readerProblem_ = !reader_->problem().empty() ? reader_->problem()
                                                         : PlaceName(Here()) + ": refused";
        }
    }

    // The value's place in the tree: the root, the next element or the member being read.
    Json* Insert(Json value) {
        if (depth_ == 0) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& parent = frames_[depth_ - 1];
        if (parent.array) {
            auto& items = parent.node->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        // The key is known to be new in this object: appended without a search.
        auto& members = parent.node->get_ref<Json::object_t&>();
        members.Container::emplace_back(parent.key, std::move(value));
        return &members.back().second;
    }

    // After a value of the innermost array: the next element's index.
    void Done() {
        if (depth_ > 0 && frames_[depth_ - 1].array) {
            ++frames_[depth_ - 1].index;
        }
    }

    template <typename Event, typename Make>
    bool Scalar(Event event, Make make) {
        if (reader_ != nullptr) {
            Forward(event);
        } else {
            Insert(make());
        }
        Done();
        return true;
    }

    template <typename Event>
    bool Open(Json::value_t type, Event event) {
        if (depth_ >= kMaxJsonDepth) {
            problem_ = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        if (IsDiverted()) {
            reader_ = diversion_.reader;
            divertedAt_ = depth_;
            divertedType_ = type;
        }
        if (reader_ != nullptr) {
            Forward(event);
        }
        Json* node = reader_ != nullptr ? nullptr : Insert(Json(type));
        if (depth_ == frames_.size()) {
            frames_.emplace_back();
        }
        Frame& frame = frames_[depth_++];
        frame.array = type == Json::value_t::array;
        frame.index = 0;
        frame.keys.Clear();
        frame.node = node;
        return true;
    }

    template <typename Event>
    bool Close(Event event) {
        if (reader_ != nullptr) {
            Forward(event);
        }
        --depth_;
        if (reader_ != nullptr && depth_ == divertedAt_) {
            reader_ = nullptr;
            Insert(Json(divertedType_));  // the diverted value stands in the tree, empty
        }
        Done();
        return true;
    }

    const std::string& text_;
    Json& root_;
    const JsonDiversion diversion_;
    std::vector<Frame> frames_;  // kept for their capacity: depth_ of them are open
    size_t depth_ = 0;
    JsonStreamReader* reader_ = nullptr;  // while the diverted value is open
    size_t divertedAt_ = 0;
    Json::value_t divertedType_ = Json::value_t::null;
    std::string problem_;
    std::string readerProblem_;
};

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

std::string MemberPlace(const std::string& object, const std::string& key) {
    return object.empty() ? EscapeControls(key) : object + "." + EscapeControls(key);
}

std::string ElementPlace(const std::string& array, size_t index) {
    return array + "[" + std::to_string(index) + "]";
}

std::string PlaceName(const std::string& place) { return place.empty() ? "top level" : place; }

const char* TypeName(Json::value_t type) {
    switch (type) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "number";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "array";
    case Json::value_t::object: return "object";
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
    }
    return "value";
}

BadField UnknownKey(const std::string& place, const std::string& key,
                    const std::vector<const char*>& known) {
    std::string list;
    for (const char* candidate : known) {
        list += (list.empty() ? "" : ", ") + std::string(candidate);
    }
    const char* nearest = NearestKey(key, known);
    return BadField(MemberPlace(place, key),
                    std::string("unknown key") +
                        (nearest != nullptr ? std::string(", did you mean \"") + nearest + "\"?" : "") +
                        " (known here: " + list + ")");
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

bool JsonStreamReader::Fail(const std::string& place, const std::string& what) {
    problem_ = PlaceName(place) + ": " + what;
    return false;
}

bool JsonStreamReader::Fail(const BadField& refusal) {
    problem_ = refusal.what();
    return false;
}

std::string ParseJson(const std::string& text, Json& root, const JsonDiversion& diversion) {
    if (const char* encoding = OtherEncoding(text)) {
        return std::string("not UTF-8: the file is ") + encoding +
               " text (it starts with that byte-order mark); save it as UTF-8";
    }
    // nlohmann's parser would stop at a NUL as at the end of the text, and take what is
    // before it for the whole file.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        return LineAndColumn(text, nul) + ": a NUL byte, which a JSON text never holds";
    }
    CheckedParse parse(text, root, diversion);
    const bool parsed = Json::sax_parse(text, &parse);
    if (parsed) {
        return parse.problem();
    }
    return parse.problem().empty() ? "not a JSON document" : parse.problem();
}

}  // namespace vorn::simulator
