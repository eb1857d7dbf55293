#pragma once
// Readable names for the cases of parameterised suites, in place of the parameters' bytes:
//   INSTANTIATE_TEST_SUITE_P(Speeds, RunnerSpeed, Values(...),
//                            testsupport::NameBy([](const SpeedCase& c) { return "From" + Num(c.before); }));

#include <cstdio>
#include <map>
#include <string>

namespace testsupport {

// Test-name text: letters and digits as they are, '-' as "Minus", '.' as "Point"; anything else
// goes (test names are letters, digits and underscores).
inline std::string Identifier(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      out += static_cast<char>(c);
    } else if (c == '-') {
      out += "Minus";
    } else if (c == '.') {
      out += "Point";
    }
  }
  return out.empty() ? "Empty" : out;
}

// A number as a name writes it: 19, 0.3, -4, 1e+30.
inline std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A name generator from a description of the case; a name already given to another case gets
// the case's index. GoogleTest rebuilds the generator for every name it asks for, so the names
// given are kept per call site (each call site's lambda is a type of its own).
template <class Describe>
auto NameBy(Describe describe) {
  return [describe](const auto& info) {
    static std::map<size_t, std::string> given;
    if (auto it = given.find(info.index); it != given.end()) return it->second;
    std::string name = Identifier(describe(info.param));
    for (const auto& entry : given) {
      if (entry.second == name) {
        name += "_" + std::to_string(info.index);
        break;
      }
    }
    given[info.index] = name;
    return name;
  };
}

}  // namespace testsupport
