/*
 * Builds and routes the crash stage's text panels. The popup calls pass straight through to Popup.
 * The results and failure panels are assembled into the stage's single resultsPanel through
 * ResultsPanel, from resource text ids and the HUD's target counts. Building a panel replaces
 * whatever the shared panel held.
 */
#include "game/stage/CrashPanels.h"

#include <string>

#include "game/Game.h"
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


// A text id the resources cannot supply becomes an empty line.
std::string text(const Game& game, int id) { return game.resources->text(id).value_or(""); }

// Broken against the HUD's count: the goal, or every target on a replay.
std::string targetsLine(Game& game) {
    return ResultsPanel::countLine(game, CrashStage::kTargetsText, GameWorld::destroyedTargets(game),
                                   game.crash.goalCount);
}

}  // namespace

void CrashPanels::showPopup(Game& game, int textId) {
    // The text is set before the popup opens.
    Popup::show(game, text(game, textId));
    Popup::open(game);
}

void CrashPanels::closePopup(Game& game) { Popup::close(game); }
void CrashPanels::updatePopup(Game& game, int dt) { Popup::update(game, dt); }
void CrashPanels::drawPopup(Game& game, Graphics& g) { Popup::draw(game, g); }

void CrashPanels::buildResults(Game& game, int grade) {
    const auto& s = game.crash;
    ResultsPanel::build(game, game.crash.resultsPanel,
                        {text(game, grade >= 3 ? CrashStage::kPerfectText : CrashStage::kClearedText), targetsLine(game),
                         ResultsPanel::scoreLine(game, CrashStage::kScoreText, s.score)},
                        ResultsPanel::kContinuePromptText, CrashStage::kCommandConfirm, -1);
    // The results panel starts with its continue prompt hidden until showPrompt(game, true) is
    // called.
    showPrompt(game, false);
}

void CrashPanels::showPrompt(Game& game, bool shown) { ResultsPanel::showPrompt(game.crash.resultsPanel, shown); }

void CrashPanels::buildFailure(Game& game) {
    // Unlike the results, the failure panel has two commands: retry and back to levels.
    ResultsPanel::build(game, game.crash.resultsPanel, {text(game, CrashStage::kFailedText), targetsLine(game)}, ResultsPanel::kRetryPromptText,
                        CrashStage::kCommandRetry, CrashStage::kCommandLevels);
    // The failure panel is reset as soon as it is built, which resumePanel also does on its own.
    game.crash.resultsPanel.reset(game);
}

void CrashPanels::resumePanel(Game& game) { game.crash.resultsPanel.reset(game); }
void CrashPanels::panelKey(Game& game, int code, int type) { game.crash.resultsPanel.handleKey(game, code, type); }
void CrashPanels::updatePanel(Game& game, int dt) { game.crash.resultsPanel.update(game, dt); }
void CrashPanels::drawPanel(Game& game, Graphics& g, int t) { PanelWindow::drawPanelWindow(game, g, game.crash.resultsPanel, t, false); }

}  // namespace game::stage
