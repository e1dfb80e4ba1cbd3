#pragma once
// Numbers as text for people (standard error, the HTML page), independent of
// the locale: fixed decimals, or the shortest text that reads back as the
// same double (for values the user typed, such as cutoffs).

#include <string>

namespace ordomega {

// v with `decimals` digits after the point; "-0.000" loses its sign; NaN is
// "n/a" and infinities "inf" and "-inf".
std::string FixedText(double v, int decimals);

// The shortest text that reads back as v (0.7 stays "0.7").
std::string ShortestText(double v);

}  // namespace ordomega
