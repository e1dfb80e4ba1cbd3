#include "support/xml_check.h"

#include <stdexcept>
#include <utility>

namespace testxml {

namespace {

class Checker {
public:
    explicit Checker(std::string_view x) : x_(x) {}

    std::vector<Element> Run() {
        if (x_.substr(0, 5) == "<?xml") {
            const auto end = x_.find("?>");
            if (end == std::string_view::npos) Fail("unterminated declaration");
            i_ = end + 2;
        }
        Misc();
        // The one document type declaration of HTML5 pages written as XML.
        if (x_.substr(i_, 15) == "<!DOCTYPE html>") {
            i_ += 15;
            Misc();
        }
        if (Peek() != '<') Fail("no root element");
        ElementAt(0);
        Misc();
        if (i_ != x_.size()) Fail("content after the root element");
        return std::move(out_);
    }

private:
    [[noreturn]] void Fail(const std::string& what) {
        throw std::runtime_error("XML: " + what + " at offset " + std::to_string(i_));
    }
    char Peek() const { return i_ < x_.size() ? x_[i_] : '\0'; }
    static bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void SkipSpace() { while (i_ < x_.size() && Space(x_[i_])) ++i_; }
    static bool NameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == ':' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
    }
    std::string Name() {
        const std::size_t s = i_;
        if (!NameChar(Peek()) || (Peek() >= '0' && Peek() <= '9') || Peek() == '-' || Peek() == '.') Fail("bad name");
        while (NameChar(Peek())) ++i_;
        return std::string(x_.substr(s, i_ - s));
    }
    void Comment() {
        const auto end = x_.find("-->", i_ + 4);
        if (end == std::string_view::npos) Fail("unterminated comment");
        i_ = end + 3;
    }
    // White space and comments outside the root.
    void Misc() {
        for (;;) {
            SkipSpace();
            if (x_.substr(i_, 4) == "<!--") Comment();
            else return;
        }
    }
    // Character data up to '<' (or the attribute quote), references resolved.
    std::string Chars(char stop) {
        std::string s;
        while (i_ < x_.size() && x_[i_] != stop && x_[i_] != '<') {
            const unsigned char c = static_cast<unsigned char>(x_[i_]);
            if (c < 0x20 && !Space(char(c))) Fail("control character");
            if (c == '&') {
                const auto end = x_.find(';', i_);
                if (end == std::string_view::npos) Fail("unterminated reference");
                const std::string_view ref = x_.substr(i_ + 1, end - i_ - 1);
                if (ref == "amp") s += '&';
                else if (ref == "lt") s += '<';
                else if (ref == "gt") s += '>';
                else if (ref == "quot") s += '"';
                else if (ref == "apos") s += '\'';
                else if (ref.size() > 1 && ref[0] == '#') s += '?';
                else Fail("unknown entity");
                i_ = end + 1;
                continue;
            }
            s += char(c);
            ++i_;
        }
        return s;
    }

    void ElementAt(int depth) {
        ++i_;  // '<'
        Element e;
        e.name = Name();
        e.depth = depth;
        const std::size_t index = out_.size();
        out_.push_back(e);
        for (;;) {
            const bool spaced = Space(Peek());
            SkipSpace();
            if (Peek() == '/') {
                ++i_;
                if (Peek() != '>') Fail("expected '>'");
                ++i_;
                return;
            }
            if (Peek() == '>') { ++i_; break; }
            if (!spaced) Fail("attributes need white space between them");
            const std::string attr = Name();
            SkipSpace();
            if (Peek() != '=') Fail("expected '='");
            ++i_;
            SkipSpace();
            const char q = Peek();
            if (q != '"' && q != '\'') Fail("attribute value without quotes");
            ++i_;
            std::string value = Chars(q);
            if (Peek() != q) Fail("'<' in an attribute value");
            ++i_;
            if (!out_[index].attributes.emplace(attr, value).second) Fail("duplicate attribute " + attr);
        }
        for (;;) {
            out_[index].text += Chars('<');
            if (i_ >= x_.size()) Fail("unclosed element " + e.name);
            if (x_.substr(i_, 4) == "<!--") { Comment(); continue; }
            if (x_.substr(i_, 2) == "</") {
                i_ += 2;
                if (Name() != e.name) Fail("end tag does not match " + e.name);
                SkipSpace();
                if (Peek() != '>') Fail("expected '>'");
                ++i_;
                return;
            }
            ElementAt(depth + 1);
        }
    }

    std::string_view x_;
    std::size_t i_ = 0;
    std::vector<Element> out_;
};

}  // namespace

std::vector<Element> ParseWellFormed(std::string_view xml) { return Checker(xml).Run(); }

}  // namespace testxml
