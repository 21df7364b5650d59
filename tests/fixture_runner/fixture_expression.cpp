/*
 * Computes the value of an expression while reading it once from left to right. Sum calls Product,
 * Product calls Unary and Unary calls Primary, which gives the precedence; parentheses and
 * function arguments lead back to Sum. All of them share the read position and the error text. A
 * fault moves the position to the end and returns 0, so the loops stop and the callers unwind
 * without testing for it.
 */
#include "fixture_runner/fixture_expression.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "qel/kernel/constants.h"

namespace qel_test {
namespace {

struct Function {
  const char* name;
  double (*apply)(double);
};
const Function kFunctions[] = {
    {"sqrt", [](double x) { return std::sqrt(x); }}, {"sin", [](double x) { return std::sin(x); }},
    {"cos", [](double x) { return std::cos(x); }},   {"acos", [](double x) { return std::acos(x); }},
    {"asin", [](double x) { return std::asin(x); }}, {"atan", [](double x) { return std::atan(x); }}};

// Recursive descent over the text; the first fault found is kept.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool Run(double& value, std::string& error) {
    value = Sum();
    // Sum stops at the first character it cannot use: in "2)" it returns 2 and leaves the
    // parenthesis, which is refused here.
    if (error_.empty() && pos_ != text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    error = error_;
    return error_.empty();
  }

 private:
  double Sum() {
    double v = Product();
    while (error_.empty() && pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      const char op = text_[pos_++];
      const double w = Product();
      // Folding into v as it goes groups from the left: 10-4-3 is 6-3 = 3.
      v = op == '+' ? v + w : v - w;
    }
    return v;
  }

  double Product() {
    double v = Unary();
    while (error_.empty() && pos_ < text_.size() && (text_[pos_] == '*' || text_[pos_] == '/')) {
      const char op = text_[pos_++];
      const double w = Unary();
      v = op == '*' ? v * w : v / w;
    }
    return v;
  }

  double Unary() {
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      const char op = text_[pos_++];
      // Calling itself allows repeated signs, so --2 is 2; Product reads its right operand through
      // here, so 2*-3 is -6.
      const double v = Unary();
      return op == '-' ? -v : v;
    }
    return Primary();
  }

  double Primary() {
    if (pos_ >= text_.size()) return Fail("number expected at the end");
    const char ch = text_[pos_];
    if (ch == '(') {
      ++pos_;
      const double v = Sum();
      if (!Take(')')) return Fail("')' expected");
      return v;
    }
    if (std::isalpha(static_cast<unsigned char>(ch))) return Named();
    // This keeps signs, blanks and names away from strtod, which would accept some of them itself.
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.') {
      return Fail("unexpected '" + std::string(1, ch) + "'");
    }
    // strtod stops at the first character that is no part of the number.
    const std::string rest(text_.substr(pos_));
    char* end = nullptr;
    const double v = std::strtod(rest.c_str(), &end);
    if (end == rest.c_str()) return Fail("malformed number");
    pos_ += static_cast<size_t>(end - rest.c_str());
    return v;
  }

  double Named() {
    const size_t start = pos_;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // Digits belong to a name once it has begun, so "pi2" is an unknown name and not a product.
    const std::string_view name = text_.substr(start, pos_ - start);
    if (name == "pi") return qel::kPi;
    if (name == "inf") return std::numeric_limits<double>::infinity();
    if (name == "nan") return std::numeric_limits<double>::quiet_NaN();
    for (const Function& f : kFunctions) {
      if (name != f.name) continue;
      if (!Take('(')) return Fail("'(' expected after " + std::string(name));
      const double v = Sum();
      if (!Take(')')) return Fail("')' expected");
      // A value outside the function's domain is no fault: sqrt(-1) gives NaN and the evaluation
      // succeeds.
      return f.apply(v);
    }
    return Fail("unknown name '" + std::string(name) + "'");
  }

  bool Take(char ch) {
    if (pos_ < text_.size() && text_[pos_] == ch) {
      ++pos_;
      return true;
    }
    return false;
  }

  double Fail(const std::string& why) {
    // In "sqrt(+" the missing number is noted first; the missing parenthesis found while unwinding
    // does not replace it.
    if (error_.empty()) error_ = why;
    pos_ = text_.size();
    return 0.0;
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

bool EvaluateExpression(std::string_view text, double& value, std::string& error) {
  if (text.empty()) {
    error = "number expected";
    return false;
  }
  return Parser(text).Run(value, error);
}

}  // namespace qel_test
