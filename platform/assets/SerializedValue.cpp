/*
 * Parses the one-letter serialized text into a generic Value by recursive descent: value()
 * dispatches on each letter and recurses with a depth count. Two tables back the reference
 * letters. strings_ holds every decoded text for "R", and objects_ holds every container, in the
 * order opened, for "r". Each node produced is charged against a budget of 4 MiB plus 64 units per
 * input character. A reference is charged the full weight its target cost, so repeated references
 * grow the charge as fast as the output. Any grammar break throws Error and ends the read.
 */
#include "platform/assets/SerializedValue.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Error.hpp"

namespace platform {

namespace {

// What a value costs against the size bound: a node, plus the bytes of a text.
constexpr std::uint64_t nodeWeight = 16;

// Any character that is not a hex digit reads as 0 rather than failing.
int hexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// "%xx" is one byte when two characters follow the "%", "+" is a space, and
// the bytes read as UTF-8.
std::string percentDecode(std::u16string_view raw) {
  std::string bytes;
  String plain;
  // Plain characters collect as UTF-16 and are converted before each decoded byte, so output order
  // matches input order.
  const auto flushPlain = [&] {
    bytes += toUtf8(plain);
    plain.clear();
  };
  for (size_t i = 0; i < raw.size(); ++i) {
    const char16_t c = raw[i];
    // A "%" without two characters after it is kept as a literal character.
    if (c == '%' && i + 2 < raw.size()) {
      flushPlain();
      // For "%41", hexDigit gives 4 and 1, so the byte is 4*16+1 = 65.
      bytes.push_back(static_cast<char>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2])));
      i += 2;
    } else if (c == '+') {
      plain.push_back(' ');
    } else {
      plain.push_back(c);
    }
  }
  flushPlain();
  // Malformed UTF-8 becomes U+FFFD, so the value holds valid UTF-8.
  return toUtf8(fromUtf8(bytes));
}

// This alphabet puts "%" at 62 and ":" at 63; any other character, padding included, reads as 0.
int base64Digit(char16_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '%') return 62;
  if (c == ':') return 63;
  return 0;
}

class SerializedReader {
 public:
  // For a 1000-character text, the budget is 4194304 + 64*1000 = 4258304 units.
  explicit SerializedReader(std::u16string_view text)
      : text_(text), budget_((std::uint64_t{4} << 20) + std::uint64_t{64} * text.size()) {}

  Value read() { return value(0); }

 private:
  // Returning 0 past the end lets callers test a letter without a bounds check; 0 matches no
  // letter.
  char16_t peek() const { return pos_ < text_.size() ? text_[pos_] : 0; }
  // Past the end reads 0 (no letter) and still moves on.
  char16_t next() {
    const char16_t c = peek();
    ++pos_;
    return c;
  }

  [[noreturn]] void invalidChar(size_t at) const {
    // Past the end, the message names no character.
    const String character = at < text_.size() ? String(1, text_[at]) : String();
    throw Error(u"Invalid char " + character + u" at position " + integerText(static_cast<long long>(at)));
  }

  void charge(std::uint64_t weight) {
    used_ += weight;
    // used_ never resets, so the bound applies to the whole text.
    if (used_ > budget_) throw Error("Serialized value too large");
  }

  // An optional "-" and decimal digits; no digit reads 0. Saturates far
  // beyond any table or text length.
  std::int64_t readDigits() {
    const size_t start = pos_;
    bool negative = false;
    std::int64_t magnitude = 0;
    while (pos_ < text_.size()) {
      const char16_t c = text_[pos_];
      // Only a "-" in the first position is a sign; a later "-" ends the number.
      if (c == '-' && pos_ == start) {
        negative = true;
        ++pos_;
        continue;
      }
      if (c < '0' || c > '9') break;
      // Once the magnitude reaches 2^52, further digits are consumed but no longer added, so a
      // long run of nines stops growing instead of overflowing.
      if (magnitude < (std::int64_t{1} << 52)) magnitude = magnitude * 10 + (c - '0');
      ++pos_;
    }
    return negative ? -magnitude : magnitude;
  }

  double readFloat() {
    const size_t start = pos_;
    while (pos_ < text_.size()) {
      const char16_t c = text_[pos_];
      const bool numeric = (c >= '+' && c <= '9') || c == 'E' || c == 'e';  // + , - . / digits
      if (!numeric) break;
      ++pos_;
    }
    // The loop only marks the span; its value comes from parseNumber.
    return parseNumber(text_.substr(start, pos_ - start));
  }

  Value stringValue() {
    const std::int64_t length = readDigits();
    // The length counts UTF-16 units and must fit in what is left after the colon. pos_ is clamped
    // because next() may have stepped past the end.
    if (next() != ':' || length < 0 ||
        static_cast<std::uint64_t>(length) > text_.size() - std::min(pos_, text_.size())) {
      throw Error("Invalid string length");
    }
    const auto raw = text_.substr(pos_, static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    std::string decoded = percentDecode(raw);
    // The charge uses the decoded UTF-8 size, which is what the Value holds.
    charge(nodeWeight + decoded.size());
    // Every "y" string enters the table in reading order, so "R0" repeats the first string read.
    strings_.push_back(decoded);
    return Value(std::move(decoded));
  }

  // Opens a container in the object table; it reads as none until closed.
  size_t openContainer() {
    // The slot is reserved before the children are read, so a container's "r" index is its opening
    // order. A reference to it from inside itself reads as none.
    objects_.push_back(Value());
    weights_.push_back(nodeWeight);
    starts_.push_back(used_);
    charge(nodeWeight);
    return objects_.size() - 1;
  }

  Value closeContainer(size_t index, Value value) {
    // The weight kept is everything charged while the container was open, its own node included. A
    // later "r" to it therefore costs as much as reading it again.
    weights_[index] = used_ - starts_[index];
    objects_[index] = value;
    return value;
  }

  // Pairs of a text key and a value up to the letter "g".
  Value fields(int depth) {
    RecordBuilder object;
    while (true) {
      // Running out of text before "g" fails instead of returning a partial object.
      if (pos_ >= text_.size()) throw Error("Invalid object");
      if (peek() == 'g') {
        ++pos_;
        return object.take();
      }
      Value key = value(depth + 1);
      // Only "y" and "R" yield strings, so only they can serve as keys.
      if (!key.is_string()) throw Error("Invalid object key");
      Value field = value(depth + 1);
      object.set(std::move(key.get_ref<std::string&>()), std::move(field));
    }
  }

  Value enumArguments(int depth) {
    if (next() != ':') invalidChar(pos_ - 1);
    // A missing or negative count gives an empty argument list.
    std::int64_t count = readDigits();
    Value arguments = Value::array();
    while (count-- > 0) arguments.push_back(value(depth + 1));
    return arguments;
  }

  Value value(int depth) {
    // The check comes before the letter is consumed, so the error points at the letter that went
    // too deep.
    if (depth > maxSerializedDepth) invalidChar(pos_);
    // at keeps the letter's own position for the default error, since next() moves past it.
    const size_t at = pos_;
    switch (next()) {
      case 'n':
        charge(nodeWeight);
        return Value();
      case 't':
        charge(nodeWeight);
        return Value(true);
      case 'f':
        charge(nodeWeight);
        return Value(false);
      case 'z':
        charge(nodeWeight);
        return Value(0);
      case 'i':
        charge(nodeWeight);
        return Value(readDigits());
      case 'd':
        charge(nodeWeight);
        return Value(readFloat());
      case 'k':
        charge(nodeWeight);
        return Value(std::numeric_limits<double>::quiet_NaN());
      case 'm':
        charge(nodeWeight);
        return Value(-std::numeric_limits<double>::infinity());
      case 'p':
        charge(nodeWeight);
        return Value(std::numeric_limits<double>::infinity());
      case 'y':
        return stringValue();
      case 'R': {
        const std::int64_t n = readDigits();
        // A string reference is charged its text again, since each use yields its own copy in the
        // Value.
        if (n < 0 || static_cast<std::uint64_t>(n) >= strings_.size()) throw Error("Invalid string reference");
        const std::string& text = strings_[static_cast<size_t>(n)];
        charge(nodeWeight + text.size());
        return Value(text);
      }
      case 'r': {
        const std::int64_t n = readDigits();
        if (n < 0 || static_cast<std::uint64_t>(n) >= objects_.size()) throw Error("Invalid reference");
        // A still-open target still carries its opening weight of 16, so a reference into an open
        // container costs one node.
        charge(weights_[static_cast<size_t>(n)]);
        return objects_[static_cast<size_t>(n)];
      }
      case 'a': {
        const size_t index = openContainer();
        Value array = Value::array();
        while (true) {
          // At the end, peek() gives 0, which value() then rejects as an invalid char, so an
          // unclosed array cannot loop forever.
          const char16_t c = peek();
          if (c == 'h') {
            ++pos_;
            break;
          }
          if (c == 'u') {
            ++pos_;
            const std::int64_t nones = readDigits();
            if (nones > 0) {
              // A run is charged before any none is pushed, so a huge count fails before memory
              // grows. For example, "u3" adds three nones for 48 units.
              charge(nodeWeight * static_cast<std::uint64_t>(nones));
              for (std::int64_t i = 0; i < nones; ++i) array.push_back(Value());
            }
          } else {
            array.push_back(value(depth + 1));
          }
        }
        return closeContainer(index, std::move(array));
      }
      case 'o': {
        const size_t index = openContainer();
        return closeContainer(index, fields(depth));
      }
      case 'b': {  // string-keyed map
        const size_t index = openContainer();
        RecordBuilder map;
        // An unclosed map ends the same way as an unclosed array: value() reads 0 past the end and
        // fails.
        while (peek() != 'h') {
          Value key = value(depth + 1);
          if (!key.is_string()) throw Error("Invalid object key");
          Value field = value(depth + 1);
          map.set(std::move(key.get_ref<std::string&>()), std::move(field));
        }
        ++pos_;
        return closeContainer(index, map.take());
      }
      case 'q': {  // integer-keyed map
        const size_t index = openContainer();
        RecordBuilder map;
        // Each entry is ":", an integer key and a value; any other character ends the list and
        // must be "h". For example, "q:1y1:ah" gives {"1": "a"}.
        char16_t c = next();
        while (c == ':') {
          const std::int64_t key = readDigits();
          map.set(std::to_string(key), value(depth + 1));
          c = next();
        }
        if (c != 'h') invalidChar(pos_ - 1);
        return closeContainer(index, map.take());
      }
      case 'M': {  // object-keyed map
        const size_t index = openContainer();
        Value pairs = Value::array();
        while (peek() != 'h') {
          Value key = value(depth + 1);
          Value entry = value(depth + 1);
          // Keys here may be any value, so pairs are kept as an array instead of an object.
          pairs.push_back(Value::array({std::move(key), std::move(entry)}));
        }
        ++pos_;
        return closeContainer(index, std::move(pairs));
      }
      case 'l': {  // list
        const size_t index = openContainer();
        Value list = Value::array();
        while (peek() != 'h') list.push_back(value(depth + 1));
        ++pos_;
        return closeContainer(index, std::move(list));
      }
      case 'v': {  // date: "YYYY-MM-DD HH:MM:SS", or a time in milliseconds
        const size_t index = openContainer();
        Value date = Value::object();
        const auto isDigit = [&](size_t i) { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; };
        // The text form needs four digits and a "-" at the front and 19 characters left in all;
        // anything else is read as a number.
        if (isDigit(pos_) && isDigit(pos_ + 1) && isDigit(pos_ + 2) && isDigit(pos_ + 3) && pos_ + 4 < text_.size() &&
            text_[pos_ + 4] == '-' && text_.size() - pos_ >= 19) {
          date["date"] = toUtf8(text_.substr(pos_, 19));
          charge(nodeWeight + 19);
          pos_ += 19;
        } else {
          date["date"] = readFloat();
        }
        return closeContainer(index, std::move(date));
      }
      case 's': {  // bytes in base 64 ("A"-"Z", "a"-"z", "0"-"9", "%", ":")
        const std::int64_t length = readDigits();
        if (next() != ':' || length < 0 ||
            static_cast<std::uint64_t>(length) > text_.size() - std::min(pos_, text_.size())) {
          throw Error("Invalid string length");
        }
        // The container opens only after the length check, so a bad length leaves no table slot
        // behind.
        const size_t index = openContainer();
        const auto digits = text_.substr(pos_, static_cast<size_t>(length));
        pos_ += static_cast<size_t>(length);
        std::vector<std::uint8_t> bytes;
        bytes.reserve(digits.size() * 3 / 4 + 1);
        std::uint32_t bits = 0;
        int count = 0;
        for (char16_t c : digits) {
          // Each digit adds six bits, and a byte comes out whenever eight are held. Bits left over
          // at the end, fewer than eight, are dropped. For example, four digits give 24 bits,
          // which is three bytes.
          bits = (bits << 6) | static_cast<std::uint32_t>(base64Digit(c));
          count += 6;
          if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> count));
            // Only the bits not yet emitted are kept, so bits stays small.
            bits &= (1u << count) - 1;
          }
        }
        // Only the byte count is charged here; openContainer already charged the node.
        charge(bytes.size());
        return closeContainer(index, Value::binary(std::move(bytes)));
      }
      case 'x': {  // a raised error
        const Value raised = value(depth + 1);
        // The raised value's text becomes the Error text, which ends the whole read.
        throw Error(textForm(raised));
      }
      case 'c': {  // class instance: name, then fields up to "g"
        // The name is read before the slot opens, so any container inside the name takes an
        // earlier table index than the instance.
        const Value name = value(depth + 1);
        const size_t index = openContainer();
        Value instance = Value::object();
        instance["class"] = toUtf8(textForm(name));
        // Fields are read at the instance's own depth; each key and value then goes one level
        // deeper.
        instance["fields"] = fields(depth);
        return closeContainer(index, std::move(instance));
      }
      case 'w': {  // enumeration value by constructor name
        Value enumValue = Value::object();
        enumValue["enum"] = toUtf8(textForm(value(depth + 1)));
        enumValue["constructor"] = toUtf8(textForm(value(depth + 1)));
        enumValue["arguments"] = enumArguments(depth);
        // For enumerations, the slot opens only after the name and arguments are read. The value's
        // index therefore follows those of any containers inside them, and its recorded weight is
        // just its own node.
        const size_t index = openContainer();
        return closeContainer(index, std::move(enumValue));
      }
      case 'j': {  // enumeration value by constructor index
        Value enumValue = Value::object();
        enumValue["enum"] = toUtf8(textForm(value(depth + 1)));
        ++pos_;  // the ":" before the index
        enumValue["index"] = readDigits();
        enumValue["arguments"] = enumArguments(depth);
        const size_t index = openContainer();
        return closeContainer(index, std::move(enumValue));
      }
      case 'C': {  // custom form: name, then values up to "g"
        const Value name = value(depth + 1);
        const size_t index = openContainer();
        Value custom = Value::array();
        while (peek() != 'g') custom.push_back(value(depth + 1));
        ++pos_;
        Value instance = Value::object();
        instance["class"] = toUtf8(textForm(name));
        instance["custom"] = std::move(custom);
        return closeContainer(index, std::move(instance));
      }
      case 'A': {
        // Class and enumeration references take no table slot, and only their name is charged.
        Value reference = Value::object();
        reference["classRef"] = toUtf8(textForm(value(depth + 1)));
        return reference;
      }
      case 'B': {
        Value reference = Value::object();
        reference["enumRef"] = toUtf8(textForm(value(depth + 1)));
        return reference;
      }
      default:
        invalidChar(at);
    }
  }

  // A view, not a copy: the text must outlive the reader, as it does inside readSerializedValue.
  std::u16string_view text_;
  size_t pos_ = 0;
  // Holds each "y" string in decoded UTF-8, indexed by "R".
  std::vector<std::string> strings_;
  std::vector<Value> objects_;
  // weights_ and starts_ run parallel to objects_: a container's charged weight, and the value of
  // used_ when it opened.
  std::vector<std::uint64_t> weights_;
  std::vector<std::uint64_t> starts_;
  std::uint64_t budget_;
  std::uint64_t used_ = 0;
};

}  // namespace

// A fresh reader per call, so the tables and budget never carry over between texts.
Value readSerializedValue(std::u16string_view text) { return SerializedReader(text).read(); }

}  // namespace platform
