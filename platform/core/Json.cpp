/*
 * Reads JSON by recursive descent over UTF-16 text. document reads one value and then allows only
 * white space. value chooses object, array, string, literal or number by the first unit, and each
 * of these reads only its own characters. All of them share the read position pos_, which next
 * advances; a failure steps it back one unit, so the message names the unit that broke the syntax.
 */
#include "platform/core/Json.hpp"

#include <cstdlib>

#include "platform/core/Error.hpp"

namespace platform {

namespace {

class JsonReader {
 public:
  explicit JsonReader(std::u16string_view text) : text_(text) {}

  Value document() {
    Value result = value(0);
    // Anything but white space after the value fails at that unit: "1 2" fails at position 2.
    while (pos_ < text_.size()) {
      const char16_t c = next();
      if (c != ' ' && c != '\r' && c != '\n' && c != '\t') invalidChar();
    }
    return result;
  }

 private:
  // Reads the next unit; past the end it reads 0 and still moves on, so that
  // the failure names the position just past the text.
  char16_t next() {
    const char16_t c = pos_ < text_.size() ? text_[pos_] : 0;
    ++pos_;
    return c;
  }

  [[noreturn]] void invalidChar() {
    --pos_;
    const unsigned code = pos_ < text_.size() ? text_[pos_] : 0;
    throw Error("Invalid char " + std::to_string(code) + " at position " + std::to_string(pos_));
  }

  Value value(int depth) {
    while (true) {
      const char16_t c = next();
      switch (c) {
        case ' ':
        case '\r':
        case '\n':
        case '\t':
          break;
        case '{':
          // depth counts the brackets open around this one, and the outermost bracket is read at
          // depth 0, so the 513th nested bracket is the one that fails.
          if (depth >= maxJsonDepth) invalidChar();
          return object(depth + 1);
        case '[':
          if (depth >= maxJsonDepth) invalidChar();
          return array(depth + 1);
        case '"':
          return Value(toUtf8(string()));
        case 't':
          literal(u"rue");
          return Value(true);
        case 'f':
          literal(u"alse");
          return Value(false);
        case 'n':
          literal(u"ull");
          return Value(nullptr);
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
          return number(c);
        default:
          invalidChar();
      }
    }
  }

  // On a mismatch the position goes back to just after the first letter, so the failure names that
  // letter: "tru" fails as "Invalid char 116 at position 0".
  void literal(std::u16string_view rest) {
    const size_t save = pos_;
    for (char16_t expected : rest) {
      if (next() != expected) {
        pos_ = save;
        invalidChar();
      }
    }
  }

  // field holds a key still waiting for its ':'. comma is empty before the first member, true
  // right after a member and false after a comma that still waits for one. So "{}" passes, while
  // "{,}", "{"a":1,}" and "{"a"}" each fail at the unit that breaks that order.
  Value object(int depth) {
    RecordBuilder result;
    std::optional<std::string> field;
    std::optional<bool> comma;
    while (true) {
      const char16_t c = next();
      switch (c) {
        case ' ':
        case '\r':
        case '\n':
        case '\t':
          break;
        case '}':
          if (field || comma == false) invalidChar();
          return result.take();
        case ':':
          if (!field) invalidChar();
          result.set(std::move(*field), value(depth));
          field.reset();
          comma = true;
          break;
        case ',':
          if (comma == true)
            comma = false;
          else
            invalidChar();
          break;
        case '"':
          if (field || comma == true) invalidChar();
          field = toUtf8(string());
          break;
        default:
          invalidChar();
      }
    }
  }

  // comma works as in object, so "[]" passes while "[,1]" and "[1,]" fail.
  Value array(int depth) {
    Value result = Value::array();
    std::optional<bool> comma;
    while (true) {
      const char16_t c = next();
      switch (c) {
        case ' ':
        case '\r':
        case '\n':
        case '\t':
          break;
        case ']':
          if (comma == false) invalidChar();
          return result;
        case ',':
          if (comma == true)
            comma = false;
          else
            invalidChar();
          break;
        default:
          if (comma == true) invalidChar();
          // Steps back so that value reads again the unit that starts the element.
          --pos_;
          result.push_back(value(depth));
          comma = true;
      }
    }
  }

  String string() {
    String out;
    while (true) {
      // The end is checked before each read, so a text that ends inside a string, or right after
      // its backslash, fails as "Unclosed string" and names no position.
      if (pos_ >= text_.size()) throw Error("Unclosed string");
      const char16_t c = next();
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) throw Error("Unclosed string");
      const char16_t escaped = next();
      switch (escaped) {
        case 'r':
          out.push_back('\r');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case '/':
        case '\\':
        case '"':
          out.push_back(escaped);
          break;
        case 'u': {
          char16_t unit = 0;
          for (int i = 0; i < 4; ++i) {
            const char16_t h = next();
            int digit;
            if (h >= '0' && h <= '9')
              digit = h - '0';
            else if (h >= 'a' && h <= 'f')
              digit = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
              digit = h - 'A' + 10;
            else
              invalidChar();
            unit = static_cast<char16_t>(unit * 16 + digit);
          }
          out.push_back(unit);
          break;
        }
        default:
          invalidChar();
      }
    }
  }

  [[noreturn]] void invalidNumber(size_t start) {
    throw Error("Invalid number at position " + std::to_string(start) + ": " +
                toUtf8(text_.substr(start, pos_ - start)));
  }

  // A number as RFC 8259 writes it: -? (0 | [1-9][0-9]*) (. [0-9]+)?
  // ([eE] [+-]? [0-9]+)?. It ends at the first character that cannot go on
  // with it; that character is part of the failure's text when it is one of
  // a number's characters or when the number is not complete before it.
  Value number(char16_t first) {
    enum class Part { Minus, Zero, Whole, Point, Fraction, E, ExponentSign, Exponent };
    const size_t start = pos_ - 1;
    Part part = first == '-' ? Part::Minus : first == '0' ? Part::Zero : Part::Whole;
    bool point = false, exponent = false;
    while (true) {
      // Each unit either moves the state on or ends the number: Zero has no move on a digit, so
      // "01" fails as "Invalid number at position 0: 01".
      const char16_t c = next();
      const bool digit = c >= '0' && c <= '9';
      std::optional<Part> to;
      switch (part) {
        case Part::Minus:
          if (digit) to = c == '0' ? Part::Zero : Part::Whole;
          break;
        case Part::Zero:
        case Part::Whole:
          if (digit && part == Part::Whole)
            to = Part::Whole;
          else if (c == '.')
            to = Part::Point;
          else if (c == 'e' || c == 'E')
            to = Part::E;
          break;
        case Part::Point:
          if (digit) to = Part::Fraction;
          break;
        case Part::Fraction:
          if (digit)
            to = Part::Fraction;
          else if (c == 'e' || c == 'E')
            to = Part::E;
          break;
        case Part::E:
          if (digit)
            to = Part::Exponent;
          else if (c == '+' || c == '-')
            to = Part::ExponentSign;
          break;
        case Part::ExponentSign:
        case Part::Exponent:
          if (digit) to = Part::Exponent;
          break;
      }
      if (to) {
        part = *to;
        point = point || part == Part::Point;
        exponent = exponent || part == Part::E;
        continue;
      }
      // A number is complete only when it ends on a digit, so "-", "1." and "1e+" are not. A
      // complete number followed by a number character still fails, with that character in the
      // text: "1.5.2" gives "1.5.".
      const bool complete =
          part == Part::Zero || part == Part::Whole || part == Part::Fraction || part == Part::Exponent;
      const bool numberCharacter = digit || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
      if (!complete || numberCharacter) invalidNumber(start);
      // Gives back the unit that ended the number, so the caller reads it; past the end, this
      // brings pos_ back to the size.
      --pos_;
      break;
    }
    const std::string literal = toUtf8(text_.substr(start, pos_ - start));
    const double number = std::strtod(literal.c_str(), nullptr);
    // Without a point or an exponent, a value within 9e15 either way is below 2^53 and exact as a
    // double, so it becomes an integer: "12" gives 12 as an integer, while "12.0" and "1e2" stay
    // doubles.
    if (!point && !exponent && number >= -9.0e15 && number <= 9.0e15) {
      return Value(static_cast<int64_t>(number));
    }
    return Value(number);
  }

  std::u16string_view text_;
  size_t pos_ = 0;
};

}  // namespace

Value parseJson(std::u16string_view text) { return JsonReader(text).document(); }

}  // namespace platform
