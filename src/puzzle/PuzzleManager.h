#pragma once

#include "engine/Color.h"
#include "engine/Ease.h"
#include "engine/Vec2.h"
#include "puzzle/BoardGeometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace chainly {

class Block;
class BurstEffect;
class CoinAnimator;
class ExplosionEffect;
class PuzzleFeedback;
class PuzzleRecord;
class Stage;
class TextView;
class View;

// The views the board drives, all made by the layout. Any of them may be missing (a headless
// fixture, a panel not built yet); the board then skips that display.
struct PuzzleViews {
    View* parentBlocks { nullptr };   // the blocks' container, also the board rectangle for pointer positions
    View* parentTextCheer { nullptr }; // five cheer images, combo levels 1..5
    View* imageNextNumber { nullptr };
    TextView* textNextNumber { nullptr };
    View* objcNextUnlimited { nullptr };
    TextView* textLinkCount { nullptr };
    TextView* textScore { nullptr };
    TextView* textBestScore { nullptr };
    TextView* textMainBestScore { nullptr };
    TextView* textMainBestNumber { nullptr };
    View* imageMainBestNumber { nullptr };
    View* objcUnlimited { nullptr };
    TextView* textItem1Count { nullptr };
    TextView* textItem2Count { nullptr };
    TextView* textItem3Count { nullptr };
    TextView* textVideoReward { nullptr };
    TextView* textMainVideoReward { nullptr };
    TextView* textGetAdReward { nullptr };
    TextView* textCoinCount { nullptr };
    TextView* textMainCoinCount { nullptr };
    ExplosionEffect* objcExplosion { nullptr };
    CoinAnimator* animatorGetCoin { nullptr };
};

// The game scene's board controller: owns the board state, the chain, the per-game values and
// every step of a move, from the press to the settled board. Blocks only display and relay
// touches; all board logic works on cells and finds views by their `index`.
class PuzzleManager {
public:
    PuzzleManager(Stage& stage, PuzzleRecord& record);
    ~PuzzleManager();
    PuzzleManager(const PuzzleManager&) = delete;
    PuzzleManager& operator=(const PuzzleManager&) = delete;

    // The 40 block views in cell order (children of parentBlocks), their 40 burst effects, and the
    // other displays. Records each view's home position and binds its touch relays.
    void BindViews(const PuzzleViews& views, std::vector<Block*> blocks, std::vector<BurstEffect*> effects);
    void SetFeedback(PuzzleFeedback* feedback) { m_feedback = feedback; }

    // New game: a fresh board drawn from getNextStartPower + 1 .. + 6, best power currentPower.
    void InitBlocks(int currentPower, int getNextStartPower, bool isGameOver);
    // Restore the board and the game values from the player record (a fresh board when none is saved).
    void SetInitData();

    // The link gesture (relayed by the blocks).
    void PointDown(Block& pickedObject);
    void PointEnter(Block& pickedObject);
    void PointDrag(Block& pickedObject);
    void PointExit(Block&) { }
    void PointUp(Block& pickecObject);
    // Degrees that turn a guide line to point from a to b.
    static float GetAngle(Vec2 a, Vec2 b);

    // Finish a board change: refill, save, then the out-of-move check, unlock and `endAction`.
    void EndMoveBlock(bool isRemove, std::function<void()> endAction);
    void CheckMoveBlocks(bool isRemove, std::function<void()> endAction);
    // Renew every cell but the best blocks, to continue a game that had no move left.
    void ContinueBlocks();
    // No two neighbouring cells hold the same power.
    bool CheckGameOver() const;

    // Counts one block of that power in the number log (powers below 10 are not counted).
    void SetNumberLog(int getCurrentPower);
    // The coin counters.
    void SetCoinCount();
    // After the high-block popup: drop the blocks that fell below the spawn range and settle.
    void OnHighBlockClosed(int getCurrentStartPower);

    // Item price rule and video reward rule for bestPower, with their labels.
    void ApplyPriceRules();
    void RefreshMainBestNumber();
    // Best-number cover of every block: on exactly when its power is at least bestPower.
    void SetBestCovers();

    // The current board as powers by cell (the blocks' powers, found by index).
    BoardPowers BoardFromBlocks() const;
    Block* BlockAt(int cell) const;
    const std::vector<Block*>& Blocks() const { return m_blocks; }
    Color ColorOf(int power) const;
    // The board rectangle's local point under a canvas point.
    Vec2 PointerPosition(Vec2 canvas) const;

    // Hooks into the game flow. Each has a sound default when unset, so the board plays on alone.
    // Out of moves (default: nothing happens; the board simply has no move).
    std::function<void()> onShowPopupOutOfMove;
    // New best block of 9 or more (default: run OnHighBlockClosed at once).
    std::function<void(int bestPower, int getCurrentStartPower)> onShowPopupHighBlock;
    // Share offer on a new best score (default: run closeAction at once).
    std::function<void(std::function<void()> closeAction)> onShowPopupShare;
    // Double-block offer (default: the close step, no doubling).
    std::function<void(bool isSameHigh, int power, std::function<void()> actionGetDouble,
        std::function<void()> actionClose)>
        onShowPopupDoubleBlock;
    std::function<void()> onCheckShowPopupReview;
    std::function<void()> onCheckDailyMissionNotice;
    // The season strip refresh after a season report.
    std::function<void(int)> onSeasonReported;

    // Double-block actions (the popup runs them).
    void DoubleBlockRaiseToBest();
    void DoubleBlockDoubleTheBest();
    void DoubleBlockClose();

    // Board state (names as the game's own).
    std::vector<int> saveData;
    std::array<std::array<bool, BoardGeometry::ROWS>, BoardGeometry::COLUMNS> listArray {};
    std::array<std::vector<Block*>, BoardGeometry::COLUMNS> listTopBlock;
    std::vector<Block*> stackBlock;
    float blockSize { BoardGeometry::DEFAULT_BLOCK_SIZE };
    std::vector<Color> blockColor;
    std::vector<Block*> selectedNumbers;
    int firstPower { 1 };
    std::int64_t linkTotalValue { 0 };
    int bestPower { 1 };
    double bestScore { 0 };
    double currentScore { 0 };
    int nextStartPower { 0 };
    int itemNeedCoinCount { 100 };
    int videoRewardCoinCount { 120 };
    bool isMoving { false };
    bool isUsingSwitch { false };
    bool isUsingHammer { false };
    bool isUsingUndo { false };
    bool isUsingHammerForOutOfMove { false };
    bool isUsingSwitchForOutOfMove { false };
    std::vector<Block*> selectedBlock;
    int dragCount { -1 };
    Block* pickedObject { nullptr };
    Vec2 startPointPosition;
    Vec2 nextPointPosition;
    EaseFunction curve;
    EaseFunction moveCurve;
    std::vector<int> listMissionMaxCount { 300, 600, 900, 10, 10, 10, 10, 3 };
    std::int64_t startGameTime { 0 };

    // What the merge in flight keeps from the release to its last step.
    struct MergeRecord {
        int getEndPower { 1 };
        int currentBestPower { 1 };
        double currentBestScore { 0 };
        int getCurrentStartPower { 0 };
        int chainLength { 0 };
    };
    const MergeRecord& Merge() const { return m_merge; }
    // Moves finished since the scene started (a merge counts when its board has settled).
    int MovesDone() const { return m_movesDone; }
    PuzzleViews& Views() { return m_views; }

private:
    void PlayNextNote();
    // The linked look is presentation only: the chain itself is selectedNumbers.
    void ClearLinkedRings();
    void Haptic(bool medium);
    void RefreshBadge(int chainPower);
    void RecomputeLinkValue();
    bool IsNeighbour(const Block& a, const Block& b) const;
    void BindRelays(Block& block, int index, int power);
    void TakeUndoSnapshot();
    void SavePuzzleData();
    void SetScoreText();
    void ShowBestScore();
    void AddScore(double gain);
    void BuildMergeSequence();
    void MergeStep();
    void AfterMerge();
    void ShowExplosionThen(std::function<void()> then);
    void ShowShareOrHighBlock(int popupPower, int popupStartPower, int shareBestPower);
    void ShowPopupHighBlock(int power, int startPower);
    void ShowCheer(int level);
    void ComboCoins(int level);
    void EndChain();
    void CheckShowPopupReview();
    void ShowDoubleBlock(bool isSameHigh, int power);
    void RecoverBoard();

    Stage& m_stage;
    PuzzleRecord& m_record;
    PuzzleFeedback* m_feedback { nullptr };
    PuzzleViews m_views;
    std::vector<Block*> m_blocks;
    std::vector<BurstEffect*> m_effects;
    MergeRecord m_merge;
    int m_movesDone { 0 };
};

}
