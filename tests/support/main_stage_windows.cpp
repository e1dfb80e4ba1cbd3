#include "support/main_stage_windows.h"

#include <memory>
#include <string>
#include <vector>

namespace ordomega::testing {

std::thread StartMainStageWindows(UserInterface& ui) {
    return std::thread([&ui] {
        std::vector<std::thread> chains;
        std::vector<std::unique_ptr<ProgressWindow>> finished(4);
        for (int k = 0; k < 4; ++k) {
            chains.emplace_back([&ui, &finished, k] {
                auto window = ui.OpenProgress();
                window->SetMsg("Main-" + std::to_string(k));
                for (int i = 0; i <= 10000; i += 100) {
                    window->ShowMessage("isimu(Cat) = " + std::to_string(i) + "/10000");
                    ui.ProcessEvents();
                }
                finished[k] = std::move(window);  // kept open until the box
            });
        }
        for (auto& chain : chains) chain.join();
        ui.ShowMessageBox("chains done");
        finished.clear();  // closes the four windows
        ui.ShowMessageBox("windows closed");
    });
}

}  // namespace ordomega::testing
