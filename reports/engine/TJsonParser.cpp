/*
 * Turns JSON text into an ordered document and reports errors by the place where they occur. The
 * library's event parser calls TSax for each token; values pass through Add or Open into Place,
 * which appends them to the innermost open container, and Close leaves it again. A stack of frames
 * remembers the open containers with their current key or index, and Fail joins these into a key
 * path. Parse drives this, and the static path helpers serve other readers too.
 */
#include "reports/engine/TJsonParser.h"

#include <nlohmann/json.hpp>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Exception.h"

namespace reports {

namespace {

using json = TJson;

// Builds the document while tracking the key path, so that a syntax error or
// a repeated key can be named. Keys are checked against a hash set and
// appended directly: the ordered object's own insert searches linearly,
// which made an object with many keys take quadratic time.
class TSax {
public:
    TSax(json& root, const std::string& source, const TJsonParser::TRaise& raise)
        : FRoot(root), FSource(source), FRaise(raise) {}

    bool null() { return Add(nullptr); }
    bool boolean(bool v) { return Add(v); }
    bool number_integer(json::number_integer_t v) { return Add(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Add(v); }
    bool number_float(json::number_float_t v, const std::string&) { return Add(v); }
    bool string(std::string& v) { return Add(std::move(v)); }
    bool binary(json::binary_t& v) { return Add(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& k) {
        TFrame& f = FFrames.back();
        f.Key = k;
        f.HasKey = true;
        // Small objects are searched directly; large ones through a hash set.
        const auto& o = f.Value->get_ref<const json::object_t&>();
        // The new key is not in the object yet, since Place appends it with its value. From 32
        // members on, the first lookup seeds the set with those present, and each later key adds
        // itself.
        bool repeated = false;
        if (o.size() < 32) {
            for (const auto& member : o) repeated = repeated || member.first == k;
        } else {
            if (f.Keys.empty())
                for (const auto& member : o) f.Keys.insert(member.first);
            repeated = !f.Keys.insert(k).second;
        }
        if (repeated) Fail("duplicate key");
        return true;
    }
    template <typename E>
    [[noreturn]] bool parse_error(std::size_t, const std::string&, const E& e) {
        // Failing here throws out of the parser, so a half-built document is never handed back.
        Fail(std::string("not valid JSON: ") + e.what());
    }

private:
    struct TFrame {
        // Points into the parent container, which gets no new elements while this one is open, so
        // the address holds.
        json* Value = nullptr;
        std::size_t Index = 0;  // of the array element being read
        std::string Key;        // of the object member being read
        bool HasKey = false;
        std::unordered_set<std::string> Keys;
    };

    // In {"a":[1,{"b":?}]} the frames give "a", then "a[1]", then "a[1].b". An object whose first
    // key has not been read adds nothing.
    std::string Path() const {
        std::string path;
        for (const auto& f : FFrames) {
            if (f.Value->is_array()) path = TJsonParser::Index(path, f.Index);
            else if (f.HasKey) path = TJsonParser::Key(path, TJsonParser::Printable(f.Key));
        }
        return path;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        std::string path = Path();
        FRaise(FSource + ": " + (path.empty() ? "" : path + ": ") + what);
        throw platform::Exception(FSource + ": " + what);  // a raise that returned
    }

    json* Place(json&& v) {
        if (FFrames.empty()) {
            FRoot = std::move(v);
            return &FRoot;
        }
        TFrame& f = FFrames.back();
        if (f.Value->is_array()) {
            auto& a = f.Value->get_ref<json::array_t&>();
            a.push_back(std::move(v));
            return &a.back();
        }
        auto& o = f.Value->get_ref<json::object_t&>();
        o.emplace_back(f.Key, std::move(v));  // the key is known to be new
        return &o.back().second;
    }
    // Moves the parent array on to its next index once an element is complete.
    void Done() {
        if (!FFrames.empty() && FFrames.back().Value->is_array()) ++FFrames.back().Index;
    }
    bool Add(json&& v) {
        Place(std::move(v));
        Done();
        return true;
    }
    bool Open(json&& v) {
        json* placed = Place(std::move(v));
        FFrames.emplace_back();
        FFrames.back().Value = placed;
        return true;
    }
    bool Close() {
        // The pop must come first, so that Done counts the closed container in its parent.
        FFrames.pop_back();
        Done();
        return true;
    }

    json& FRoot;
    const std::string& FSource;
    const TJsonParser::TRaise& FRaise;
    std::vector<TFrame> FFrames;
};

}  // namespace

TJson TJsonParser::Parse(std::string_view text, const std::string& sourceName, const TRaise& raise) {
    json root;
    TSax sax(root, sourceName, raise);
    // The result can be ignored: the callbacks return true or throw.
    json::sax_parse(text.begin(), text.end(), &sax);
    return root;
}

std::string TJsonParser::Key(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string TJsonParser::Index(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string TJsonParser::Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            static constexpr char kHexDigits[] = "0123456789abcdef";
            out += "\\u00";
            out += kHexDigits[u >> 4];
            out += kHexDigits[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace reports
