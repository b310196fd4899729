#include "game/stage/CrashPanels.h"

#include <string>

#include "game/MainCanvas.h"
#include "game/stage/CrashStage.h"
#include "game/stage/ResultsPanel.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/Popup.h"
#include "game/ui/TextPanel.h"
#include "game/world/GameWorld.h"

namespace game::stage {

using world::GameWorld;

namespace {

TextPanel& panel() { return CrashStage::state().resultsPanel; }

std::string text(int id) { return MainCanvas::text(id).value_or(""); }

// Broken against the HUD's count: the goal, or every target on a replay.
std::string targetsLine() {
    return ResultsPanel::countLine(CrashStage::kTargetsText, GameWorld::destroyedTargets(),
                                   CrashStage::state().goalCount);
}

}  // namespace

void CrashPanels::showPopup(int textId) {
    Popup::show(text(textId));
    Popup::open();
}

void CrashPanels::closePopup() { Popup::close(); }
void CrashPanels::updatePopup(int dt) { Popup::update(dt); }
void CrashPanels::drawPopup(Graphics& g) { Popup::draw(g); }

void CrashPanels::buildResults(int grade) {
    const auto& s = CrashStage::state();
    ResultsPanel::build(panel(),
                        {text(grade >= 3 ? CrashStage::kPerfectText : CrashStage::kClearedText), targetsLine(),
                         ResultsPanel::scoreLine(CrashStage::kScoreText, s.score)},
                        ResultsPanel::kContinuePromptText, CrashStage::kCommandConfirm, -1);
    showPrompt(false);
}

void CrashPanels::showPrompt(bool shown) { ResultsPanel::showPrompt(panel(), shown); }

void CrashPanels::buildFailure() {
    ResultsPanel::build(panel(), {text(CrashStage::kFailedText), targetsLine()}, ResultsPanel::kRetryPromptText,
                        CrashStage::kCommandRetry, CrashStage::kCommandLevels);
    panel().reset();
}

void CrashPanels::resumePanel() { panel().reset(); }
void CrashPanels::panelKey(int code, int type) { panel().handleKey(code, type); }
void CrashPanels::updatePanel(int dt) { panel().update(dt); }
void CrashPanels::drawPanel(Graphics& g, int t) { PanelWindow::drawPanelWindow(g, panel(), t, false); }

}  // namespace game::stage
