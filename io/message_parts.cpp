#include "io/message_parts.h"

namespace ordomega {

std::string_view QuotablePart(std::string_view text, bool& cut) {
    cut = text.size() > kQuotedBytes;
    if (!cut) return text;
    std::size_t end = kQuotedBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // whole characters
    return text.substr(0, end);
}

std::string ShortText(std::string_view text) {
    bool cut = false;
    std::string shown(QuotablePart(text, cut));
    if (cut) shown += "...";
    return shown;
}

// Built by appends: g++ 12 warns falsely about a literal added to a string.
std::string QuotedName(std::string_view name) {
    std::string quoted(1, '"');
    quoted += ShortText(name);
    quoted += '"';
    return quoted;
}

void NamedList::Add(std::string entry) {
    if (named_.size() < kNamed) named_.push_back(std::move(entry));
    ++count_;
}

std::string NamedList::Text(std::string_view lastSeparator) const {
    const std::int64_t more = count_ - static_cast<std::int64_t>(named_.size());
    std::string text;
    for (std::size_t i = 0; i < named_.size(); ++i) {
        if (i > 0) text.append(i + 1 == named_.size() && more == 0 ? lastSeparator : std::string_view(", "));
        text += named_[i];
    }
    if (more > 0) text += " and " + std::to_string(more) + " more";
    return text;
}

}  // namespace ordomega
