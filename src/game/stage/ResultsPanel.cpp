#include "game/stage/ResultsPanel.h"

#include <algorithm>

#include "game/Game.h"
#include "game/MainCanvas.h"
#include "game/SpriteSheet.h"
#include "game/ui/PanelWindow.h"
#include "game/ui/TextPanel.h"

namespace game::stage {

namespace {
constexpr int W = MainCanvas::kScreenWidth, H = MainCanvas::kScreenHeight;
// Tall enough that the window (which keeps the panel's height less its
// origin) holds the most lines a panel has and the prompt.
constexpr int kPanelHeight = H / 2 + 80;

std::string text(const Game& game, int id) { return game.resources->text(id).value_or(""); }
}  // namespace

void ResultsPanel::build(Game& game, TextPanel& p, const std::vector<std::string>& lines, int promptText, int leftCommand,
                         int rightCommand) {
    const int count = static_cast<int>(lines.size());
    p.setup(game, TextPanel::MODE_TEXT, count + 2, TextPanel::LAYOUT_CENTRE_ITEMS);
    for (int i = 0; i < count; ++i)
        p.setItem(i, TextPanel::ITEM_STATIC, lines[static_cast<std::size_t>(i)], {}, -1);
    // A blank line sets the prompt apart.
    p.setItem(count, TextPanel::ITEM_STATIC, std::string(" "), {}, -1);
    p.setItem(count + 1, TextPanel::ITEM_STATIC, text(game, promptText), {}, -1);
    p.setStyle(2);
    // The window draws the panel shifted right: its lines wrap and centre
    // short by twice the shift, so they stand in the window's middle.
    p.setRightReserve(2 * PanelWindow::panelOffset(game.machine.state).x);
    const auto& fonts = game.fonts;
    p.setFonts(fonts[Game::FONT_ITEMS], fonts[Game::FONT_TEXT], fonts[Game::FONT_TEXT]);
    // The scroll arrows' room comes out of the view, so it is added back.
    const TextPanel::Shared& shared = game.panels;
    const int x = (W - kWidth) / 2, y = H / 4, h = kPanelHeight + shared.upArrowHeight + shared.downArrowHeight;
    p.setBounds(game, x, y, kWidth, h);
    // The window shrinks to its lines, as much room below them as above.
    const auto window = PanelWindow::windowRect(p, PanelWindow::kGrowMs + 1);
    const int textTop = p.originY() + PanelWindow::panelOffset(game.machine.state).y + p.contentTop();
    const int spare = (window.y + window.h - textTop - p.contentHeight()) - (textTop - window.y);
    if (spare > 0) p.setBounds(game, x, y, kWidth, h - spare);
    p.setSoftkeyCommand(0, leftCommand);
    p.setSoftkeyCommand(1, rightCommand);
}

void ResultsPanel::showPrompt(TextPanel& p, bool shown) {
    if (p.itemCount() > 0) p.setItemHidden(p.itemCount() - 1, !shown);
}

bool ResultsPanel::answerable(int t) { return t > PanelWindow::kGrowMs; }

std::string ResultsPanel::countLine(const Game& game, int labelText, int broken, int goal) {
    return text(game, labelText) + " " + std::to_string(std::max(broken, 0)) + "/" + std::to_string(std::max(goal, 0));
}

std::string ResultsPanel::scoreLine(const Game& game, int labelText, int score) {
    return text(game, labelText) + " " + std::to_string(std::max(score, 0));
}

void ResultsPanel::stepPearls(SpriteSheet& pearls, int grade, int dt) {
    const auto& a = pearls.getCurrentAnimation();
    if (!a) return;
    const int hold = std::min(grade * 6, (*a)[4] - 1);
    if (pearls.getFrame() < hold) pearls.update(dt);
    if (pearls.getFrame() >= hold) pearls.setFrame(hold);
}

}  // namespace game::stage
