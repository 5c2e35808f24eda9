/*
 * Converts between a channel's raw 32-bit integer and its decimal text, where a value with d
 * decimals is the number times 10^d. FormatFixed puts a point into the raw digits. ReadFixed goes
 * the other way: it joins the typed digits into one integer text and passes it to
 * ReadPlainInteger, which does all the range checking. The channel wrappers take d from
 * DecimalsOf, so reading and showing a channel use the same decimals.
 */
#include "harrowmeter/format.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "harrowmeter/input_types.h"

namespace qg::harrowmeter {

std::string FormatFixed(std::int32_t value, int decimals) {
  // A request for 5 decimals is treated as 3, and a negative one as 0.
  decimals = std::clamp(decimals, 0, 3);
  if (decimals == 0) return std::to_string(value);
  static constexpr std::int64_t kPow[] = {1, 10, 100, 1000};
  const std::int64_t m = kPow[decimals];
  const std::int64_t v = value;
  const std::int64_t whole = v / m;  // truncates toward zero
  // The remainder keeps the dividend's sign (-1234 % 100 = -34), so its absolute value is taken;
  // the sign comes from whole.
  const std::int64_t frac = std::llabs(v % m);
  char buf[40];
  // Truncation loses the sign when |v| < m: -5 / 10 gives whole 0, which would print "0.5", so
  // this branch writes the minus itself.
  if (v < 0 && v > -m) {
    // %0*lld pads the fraction to `decimals` digits, so 7 with 3 decimals prints "007".
    std::snprintf(buf, sizeof buf, "-0.%0*lld", decimals, static_cast<long long>(frac));
  } else {
    std::snprintf(buf, sizeof buf, "%lld.%0*lld", static_cast<long long>(whole), decimals,
                  static_cast<long long>(frac));
  }
  return buf;
}

std::optional<std::int32_t> ReadPlainInteger(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // The limit is INT32_MAX + 1 so that 2147483648 can still become INT32_MIN after negation.
    // Checking inside the loop stops v from growing on long digit strings.
    if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
      return std::nullopt;
  }
  if (negative) v = -v;
  // This rejects +2147483648, which the loop limit let through.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::optional<std::int32_t> ReadFixed(std::string_view text, int decimals) {
  decimals = std::clamp(decimals, 0, 3);
  // Here an empty text or a lone "-" reads as 0, although ReadPlainInteger rejects both.
  if (text.empty() || text == "-") return 0;
  std::size_t sep = text.find(',');
  if (sep == std::string_view::npos) sep = text.find('.');
  std::string digits;
  if (sep == std::string_view::npos) {
    digits.assign(text);
    // Without a separator, "12" with 2 decimals becomes "1200".
    digits.append(static_cast<std::size_t>(decimals), '0');
  } else {
    digits.assign(text.substr(0, sep));
    std::string frac(text.substr(sep + 1));
    // The fraction is cut or zero-padded: "3.14159" with 1 decimal keeps "31", and "-0.5" with 1
    // decimal gives "-05", which is -5.
    frac.resize(static_cast<std::size_t>(decimals), '0');
    digits += frac;
  }
  return ReadPlainInteger(digits);
}

std::optional<std::int32_t> ReadChannelNumber(std::string_view text, int inputType,
                                              int decimalPoint) {
  if (IsPt100Type(inputType) || IsLinearType(inputType))
    return ReadFixed(text, DecimalsOf(inputType, decimalPoint));
  // Whole-degree types read plainly, but empty or "-" must be caught here because ReadPlainInteger
  // rejects them.
  if (text.empty() || text == "-") return 0;
  return ReadPlainInteger(text);
}

std::string FormatChannelNumber(std::int32_t value, int inputType, int decimalPoint) {
  return FormatFixed(value, DecimalsOf(inputType, decimalPoint));
}

std::string FormatSerialNumber(std::uint32_t serial) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08u", static_cast<unsigned>(serial));
  return buf;
}

std::string FormatFirmware(std::int32_t firmware) {
  char buf[24];
  const std::int32_t a = firmware < 0 ? -firmware : firmware;
  // The minor part has two digits: 105 gives "1.05". The sign is written apart, so -105 gives
  // "-1.05".
  std::snprintf(buf, sizeof buf, "%s%d.%02d", firmware < 0 ? "-" : "", a / 100, a % 100);
  return buf;
}

}  // namespace qg::harrowmeter
