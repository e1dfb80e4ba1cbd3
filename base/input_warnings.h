#pragma once
// Warnings about a run's input, in plain words for the user: things the
// program accepts (as designed) but that most likely make the analysis
// differ from what the user meant, or say less than it seems to. They are
// collected while the data are read and checked, before the analysis
// starts; the front ends show them once (UserInterface::ShowInputWarnings)
// and the JSON summary lists them. Adding one is one call of Add.

#include <string>
#include <utility>
#include <vector>

namespace ordomega {

class InputWarnings {
public:
    // One warning: whole sentences, without a leading "warning:" and without
    // line breaks (front ends wrap the text to their width).
    void Add(std::string text) { texts_.push_back(std::move(text)); }
    bool Empty() const { return texts_.empty(); }
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
};

}  // namespace ordomega
