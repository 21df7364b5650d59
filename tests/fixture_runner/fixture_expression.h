#pragma once
// The numbers of a fixture's expectations: a plain number or a small
// expression, so that a fixture says where an expected value comes from
// (`4-pi/8`) instead of copying its digits.
#include <string>
#include <string_view>

namespace qel_test {

/// Evaluates `text`, written without blanks: numbers; the names `pi` (the
/// library's), `inf` and `nan`; `+ - * /` with the usual precedence, unary
/// signs, parentheses; and the functions sqrt, sin, cos, acos, asin, atan.
/// False, with a reason in `error`, for anything else.
bool EvaluateExpression(std::string_view text, double& value, std::string& error);

}  // namespace qel_test
