#pragma once

#include "engine/Color.h"
#include "engine/Ease.h"
#include "engine/Vec2.h"
#include "engine/Signal.h"
#include "puzzle/BoardGeometry.h"
#include "puzzle/BoardModel.h"
#include "puzzle/DoubleBlockActions.h"
#include "puzzle/HammerActions.h"
#include "puzzle/ItemModes.h"
#include "puzzle/ItemOverlay.h"
#include "puzzle/LinkChain.h"
#include "puzzle/MergeAnimator.h"
#include "puzzle/PuzzleFlow.h"
#include "puzzle/PuzzleHud.h"
#include "puzzle/PuzzleViews.h"
#include "puzzle/SwitchActions.h"
#include "puzzle/UndoActions.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace chainly {

class Block;
class BurstEffect;
class MissionCounter;
struct MergePlan;
class PuzzleFeedback;
class MoveReports;
class PuzzleRecord;
class Random;
class Scope;
class Stage;
class Wallet;

// The game scene's board controller: the entry points of every step of a move, from the press to
// the settled board. The rules are decided by pure modules (LinkChain, MergePlanner, RefillPlanner,
// ContinueRenewal, LowNumberRemoval, GameOverCheck, UndoSnapshot) on the board model; this class
// animates their plans. Blocks only display and relay touches.
class PuzzleManager {
public:
    // scope: the game scene's lifetime; every delayed call, tween completion and connection of the board
    // goes through it, so closing the scene leaves nothing to call back.
    // boardRandom: the board's own stream, so draws elsewhere never shift a seeded game.
    // reports: the server reports of a move, apart from the record so headless runs can count them.
    PuzzleManager(Scope& scope, PuzzleRecord& record, MoveReports& reports, Random& boardRandom, Wallet& wallet, MissionCounter& missions);
    ~PuzzleManager();
    PuzzleManager(const PuzzleManager&) = delete;
    PuzzleManager& operator=(const PuzzleManager&) = delete;

    // The 40 block views in cell order (children of parentBlocks), their 40 burst effects, and the
    // other displays. Records each view's home position and binds its touch relays.
    void BindViews(const PuzzleViews& views, std::vector<Block*> blocks, std::vector<BurstEffect*> effects);
    void SetFeedback(PuzzleFeedback* feedback) { m_feedback = feedback; }
    // The popups' answers; without a flow every offer is declined at once.
    void SetFlow(PuzzleFlow* flow) { m_flow = flow ? flow : &m_defaultFlow; }

    // New game: a fresh board drawn from getNextStartPower + 1 .. + 6, best power currentPower.
    void InitBlocks(int currentPower, int getNextStartPower, bool isGameOver);
    // Restore the board and the game values from the player record (a fresh board when none is saved).
    void SetInitData();
    // A new game from a chosen start number: the start block stands on cell 22 with the best cover, and
    // the board is saved with it.
    void PlaceStartBlock(int startPower);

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
    // The coin counters (they also follow the wallet by themselves).
    void SetCoinCount();
    // After the high-block popup: drop the blocks that fell below the spawn range and settle.
    void OnHighBlockClosed(int getCurrentStartPower);

    // Item price rule and video reward rule for bestPower, with their labels.
    void ApplyPriceRules();
    void RefreshMainBestNumber();
    // Best-number cover of every block: on exactly when its power is at least bestPower.
    void SetBestCovers();

    // The board array as the model holds it (what the blocks show once settled).
    const BoardPowers& BoardFromBlocks() const { return m_board.Powers(); }
    // The board array, powers by cell (GameData.PuzzleData's in-memory form).
    const BoardPowers& saveData() const { return m_board.Powers(); }
    const BoardModel& Board() const { return m_board; }
    Block* BlockAt(int cell) const { return m_board.ViewAt(cell); }
    const std::vector<Block*>& Blocks() const { return m_blocks; }
    Color ColorOf(int power) const;
    // The board rectangle's local point under a canvas point.
    Vec2 PointerPosition(Vec2 canvas) const;

    // Events many parts of the game may hear.
    // The board settled with no move left: the out-of-move flow starts.
    Signal<> outOfMove;
    // A move has resolved with no milestone popup to wait for: the review prompts count it.
    Signal<> moveResolved;
    // The season gain of a merge was reported (the result code); the season strip refreshes.
    Signal<int> seasonReported;
    // A board popup credited n coins (a milestone reward, a video's free coins): the scene shows its toast.
    Signal<int> coinsRewarded;

    // Items. The game panel's keys check the coins (and, for the hammer, that something small is
    // there) before a mode is entered; the price is taken when the item is carried out.
    void OnUseItemSwitch() { m_items.OnUseItemSwitch(); }
    void OnUseItemHammer() { m_items.OnUseItemHammer(); }
    void OnUseUnDo() { m_items.OnUseUnDo(); }
    // The undo overlay's confirm key.
    void OnTouchUnDo() { m_undo.OnTouchUnDo(); }
    // The overlays' cancel key, and the one way every item leaves its mode.
    void OnCancelUsingItemSwitch() { m_items.OnCancelUsingItemSwitch(); }
    // The out-of-move popup's items: no coin check here, the popup made it.
    bool UseHammerForOutOfMove() { return m_items.UseHammerForOutOfMove(); }
    void UseSwitchForOutOfMove() { m_items.UseSwitchForOutOfMove(); }
    void CancelItemForOutOfMove() { m_items.CancelItemForOutOfMove(); }
    // A tap in hammer mode, and the strike's board change once the hammer has landed.
    void PlayHammer(Block& getBlock) { m_hammer.PlayHammer(getBlock); }
    void HammerAttack(Block& getBlock, std::function<void()> endAction) { m_hammer.HammerAttack(getBlock, std::move(endAction)); }

    // Double-block actions (the popup runs them).
    void DoubleBlockRaiseToBest();
    void DoubleBlockDoubleTheBest();
    void DoubleBlockClose();

    // Board state (names as the game's own).
    float blockSize { BoardGeometry::DEFAULT_BLOCK_SIZE };
    std::vector<Color> blockColor;
    // The chain's views in link order; the chain itself (cells, powers, value) is the LinkChain.
    std::vector<Block*> selectedNumbers;
    int firstPower() const { return m_chain.firstPower(); }
    std::int64_t linkTotalValue() const { return m_chain.linkTotalValue(); }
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
    PuzzleHud& Hud() { return m_hud; }

private:
    // The merge and the double-block answers play on the board's state as this class's own steps do.
    friend class MergeAnimator;
    friend class DoubleBlockActions;
    friend class ItemModes;
    friend class SwitchActions;
    friend class HammerActions;
    friend class UndoActions;

    void PlayNextNote();
    // The linked look is presentation only: the chain itself is the LinkChain.
    void ClearLinkedRings();
    void Haptic(bool medium);
    void RefreshBadge();
    void BindRelays(Block& block, int index, int power);
    void TakeUndoSnapshot();
    void SavePuzzleData();
    void AddScore(double gain);
    void RaiseBestScore();
    void TakeChainStep(Block& block, ChainStep step);
    void EndChain();
    void CheckShowPopupReview();
    void ShowDoubleBlock(bool isSameHigh, int power);
    void RecoverBoard();

    Scope& m_scope;
    Stage& m_stage;
    PuzzleRecord& m_record;
    MoveReports& m_reports;
    Random& m_random;
    Wallet& m_wallet;
    MissionCounter& m_missions;
    PuzzleFeedback* m_feedback { nullptr };
    PuzzleFlow m_defaultFlow;
    PuzzleFlow* m_flow { &m_defaultFlow };
    PuzzleViews m_views;
    PuzzleHud m_hud;
    BoardModel m_board;
    LinkChain m_chain;
    std::vector<Block*> m_blocks;
    std::vector<BurstEffect*> m_effects;
    MergeRecord m_merge;
    int m_movesDone { 0 };
    MergeAnimator m_mergeAnimator { *this, m_scope };
    DoubleBlockActions m_doubleBlock { *this, m_scope, m_mergeAnimator };
    ItemOverlay m_itemOverlay;
    ItemModes m_items { *this };
    SwitchActions m_switch { *this, m_scope };
    HammerActions m_hammer { *this, m_scope };
    UndoActions m_undo { *this, m_scope };
};

}
