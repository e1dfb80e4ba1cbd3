#pragma once
// A checker of well-formed XML for tests (elements, attributes, character
// and entity references, comments, the XML declaration, and the HTML5
// document type "<!DOCTYPE html>", so that pages written as XML can be
// checked too; no other DTD). It returns the elements in document order and
// throws std::runtime_error with the offset of the first fault.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testxml {

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;  // values with references resolved
    std::string text;                                // character data directly inside
    int depth = 0;                                   // 0 for the root
};

std::vector<Element> ParseWellFormed(std::string_view xml);

}  // namespace testxml
