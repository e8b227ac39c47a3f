#include "puzzle/PuzzleManager.h"

#include "engine/Sequence.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "platform/Log.h"
#include "puzzle/Block.h"
#include "puzzle/BlockPalette.h"
#include "puzzle/BoardSave.h"
#include "puzzle/BurstEffect.h"
#include "puzzle/ChainRules.h"
#include "puzzle/CoinAnimator.h"
#include "puzzle/ContinueRenewal.h"
#include "puzzle/EasedTimeline.h"
#include "puzzle/ExplosionEffect.h"
#include "puzzle/GameOverCheck.h"
#include "puzzle/ItemPrices.h"
#include "puzzle/LinkNotes.h"
#include "puzzle/LowNumberRemoval.h"
#include "puzzle/MergeScoring.h"
#include "puzzle/PuzzleFeedback.h"
#include "puzzle/PuzzleRecord.h"
#include "puzzle/RefillPlanner.h"
#include "puzzle/SpawnRules.h"
#include "puzzle/Static.h"

#include <algorithm>
#include <cmath>

namespace chainly {

namespace {

    constexpr int MAX_POWER { PuzzleRecord::maxPower };
    constexpr float SLIDE_SECONDS { 0.12f };
    constexpr float MERGE_PAUSE { 0.1f };
    constexpr float SCALE_SECONDS { 0.2f };
    constexpr double SAVE_DELAY_REAL { 0.4 };

    nlohmann::json ToJson(const std::vector<int>& powers)
    {
        nlohmann::json array = nlohmann::json::array();
        for (int p : powers)
            array.push_back(p);
        return array;
    }

    double Pow2(int power) { return std::ldexp(1.0, power); }

    void SetShown(View* view, bool shown)
    {
        if (view)
            view->SetVisible(shown);
    }

    void SetText(TextView* view, const std::string& text)
    {
        if (view)
            view->SetText(text);
    }

}

PuzzleManager::PuzzleManager(Stage& stage, PuzzleRecord& record)
    : blockColor(BlockPalette::Default())
    , curve([](float t) { return ApplyEase(Ease::OutBounce, t); })
    , moveCurve([](float t) { return ApplyEase(Ease::InQuad, t); })
    , m_stage(stage)
    , m_record(record)
{
    for (auto& column : listArray)
        column.fill(true);
}

PuzzleManager::~PuzzleManager() = default;

void PuzzleManager::BindViews(const PuzzleViews& views, std::vector<Block*> blocks, std::vector<BurstEffect*> effects)
{
    m_views = views;
    m_blocks = std::move(blocks);
    m_effects = std::move(effects);
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        Block& block = *m_blocks[i];
        auto home = BoardGeometry::HomePosition(static_cast<int>(i), blockSize);
        block.SetPosition({ home.x, home.y });
        BindRelays(block, static_cast<int>(i), block.power);
    }
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
        auto home = BoardGeometry::HomePosition(static_cast<int>(i), blockSize);
        m_effects[i]->SetPosition({ home.x, home.y });
    }
}

void PuzzleManager::BindRelays(Block& block, int index, int power)
{
    block.SetData(index, power, ColorOf(power), [this](Block& b) { PointDown(b); }, [this](Block& b) { PointEnter(b); },
        [this](Block& b) { PointDrag(b); }, [this](Block& b) { PointExit(b); }, [this](Block& b) { PointUp(b); });
}

Color PuzzleManager::ColorOf(int power) const
{
    return BlockPalette::ColorOf(blockColor, power);
}

Block* PuzzleManager::BlockAt(int cell) const
{
    for (Block* block : m_blocks) {
        if (block->index == cell)
            return block;
    }
    return nullptr;
}

BoardPowers PuzzleManager::BoardFromBlocks() const
{
    BoardPowers powers {};
    for (const Block* block : m_blocks) {
        if (BoardGeometry::IsCell(block->index))
            powers[static_cast<std::size_t>(block->index)] = block->power;
    }
    return powers;
}

Vec2 PuzzleManager::PointerPosition(Vec2 canvas) const
{
    return m_views.parentBlocks ? m_views.parentBlocks->CanvasToLocal(canvas) : canvas;
}

// ---- New game, restore, displays ------------------------------------------------------------

void PuzzleManager::InitBlocks(int currentPower, int getNextStartPower, bool isGameOver)
{
    saveData.clear();
    isMoving = true;
    for (auto& column : listArray)
        column.fill(true);
    TweenManager& tweens = m_stage.Tweens();
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        int p = SpawnRules::Draw(getNextStartPower);
        saveData.push_back(p);
        Block& block = *m_blocks[i];
        block.StopAnimations();
        // A new game straight from the game-over display: the grey may still be fading in.
        block.SetOriginColor();
        block.index = static_cast<int>(i);
        block.SetInitPos();
        block.SetNumber(p, blockColor, false, 0);
        block.SetBestCover(false);
        SequenceRef pop = tweens.NewSequence();
        pop.Append(tweens.Scale(block, 0.0f, SCALE_SECONDS)).Append(tweens.Scale(block, 1.0f, SCALE_SECONDS));
        pop.SetTarget(block).OnComplete([this] { isMoving = false; });
    }
    linkTotalValue = 0;
    firstPower = 1;
    nextStartPower = getNextStartPower;
    bestPower = currentPower;
    m_record.SetNextStartPower(nextStartPower);
    m_record.SetCurrentBestPower(currentPower);
    m_record.SetCurrentScore(currentPower >= 9 ? Pow2(currentPower) : 0.0);
    currentScore = m_record.CurrentScore();
    m_record.SetPuzzleData(ToJson(saveData));
    m_record.SetPrePuzzleData(ToJson(saveData));
    m_record.SetPreNextStartPower(nextStartPower);
    m_record.SetPreCurrentScore(0.0);
    SetScoreText();
    ApplyPriceRules();
    RefreshMainBestNumber();
    if (isGameOver) {
        SavePuzzleData();
        return;
    }
    m_stage.Clock().CallLater(SAVE_DELAY_REAL, [this] { SavePuzzleData(); }, TimeKind::Real);
}

void PuzzleManager::SetInitData()
{
    BoardSave::ReadResult read = BoardSave::Read(m_record.PuzzleData().is_null() ? "" : m_record.PuzzleData().dump());
    if (read.status == BoardSave::Status::Damaged)
        Log::Error("PuzzleData is damaged; a fresh board is made");
    bestPower = m_record.CurrentBestPower();
    bestScore = m_record.BestScoreRecord();
    currentScore = m_record.CurrentScore();
    nextStartPower = m_record.NextStartPower();
    RefreshMainBestNumber();

    saveData.clear();
    for (auto& column : listArray)
        column.fill(true);
    for (auto& column : listTopBlock)
        column.clear();
    stackBlock.clear();
    selectedNumbers.clear();
    pickedObject = nullptr;
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        Block& block = *m_blocks[i];
        block.StopAnimations();
        block.SetScale(1.0f);
        block.SetInitPos();
        block.SetLine(0.0f, 0.0f);
        block.SetLinked(false);
        int p = read.HasBoard() ? read.powers[i] : SpawnRules::Draw(nextStartPower);
        BindRelays(block, static_cast<int>(i), p);
        block.SetOriginColor();
        saveData.push_back(block.power);
        if (read.HasBoard() && bestPower > 8)
            block.SetBestCover(MergeScoring::HasBestCover(block.power, bestPower));
    }
    SetCoinCount();
    SetScoreText();
    ShowBestScore();
    ApplyPriceRules();
    startGameTime = Static::NowTime();
}

void PuzzleManager::ApplyPriceRules()
{
    itemNeedCoinCount = ItemPrices::ItemNeedCoinCount(bestPower);
    videoRewardCoinCount = ItemPrices::VideoRewardCoinCount(bestPower);
    std::string price = Static::FormatN0(static_cast<std::int64_t>(itemNeedCoinCount));
    SetText(m_views.textItem1Count, price);
    SetText(m_views.textItem2Count, price);
    SetText(m_views.textItem3Count, price);
    std::string reward = Static::FormatPlusN0(videoRewardCoinCount);
    SetText(m_views.textVideoReward, reward);
    SetText(m_views.textMainVideoReward, reward);
}

void PuzzleManager::RefreshMainBestNumber()
{
    int best = m_record.BestPowerRecord();
    bool unlimited = best >= MAX_POWER;
    SetShown(m_views.objcUnlimited, unlimited);
    SetShown(m_views.textMainBestNumber, !unlimited);
    SetText(m_views.textMainBestNumber, Static::ShowDoubleInShortString(Pow2(best)));
    if (m_views.imageMainBestNumber)
        m_views.imageMainBestNumber->SetColor(ColorOf(best));
}

void PuzzleManager::SetBestCovers()
{
    for (Block* block : m_blocks)
        block->SetBestCover(MergeScoring::HasBestCover(block->power, bestPower));
}

void PuzzleManager::SetCoinCount()
{
    std::string coins = Static::FormatN0(static_cast<std::int64_t>(m_record.CoinCount()));
    SetText(m_views.textCoinCount, coins);
    SetText(m_views.textMainCoinCount, coins);
}

void PuzzleManager::SetScoreText()
{
    SetText(m_views.textScore, Static::ShowDoubleInShortScore(currentScore));
}

void PuzzleManager::ShowBestScore()
{
    std::string text = Static::ShowDoubleInShortScore(bestScore);
    SetText(m_views.textBestScore, text);
    SetText(m_views.textMainBestScore, text);
}

void PuzzleManager::SavePuzzleData()
{
    m_record.SetPuzzleData(ToJson(saveData));
    m_record.SetUserDataEndBlockLateUpdate();
}

void PuzzleManager::TakeUndoSnapshot()
{
    m_record.SetPrePuzzleData(ToJson(saveData));
    m_record.SetPreCurrentScore(m_record.CurrentScore());
    m_record.SetPreNextStartPower(nextStartPower);
}

// ---- Link gesture ---------------------------------------------------------------------------

void PuzzleManager::PlayNextNote()
{
    int count = m_feedback ? m_feedback->LinkNoteCount() : 0;
    dragCount = LinkNotes::Next(dragCount, count);
    if (count > 0)
        m_feedback->PlayLinkNote(dragCount);
}

void PuzzleManager::Haptic(bool medium)
{
    if (!m_feedback || !m_record.IsVibrationOn())
        return;
    if (medium)
        m_feedback->MediumImpact();
    else
        m_feedback->LightImpact();
}

float PuzzleManager::GetAngle(Vec2 a, Vec2 b)
{
    float theta = std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
    if (theta < 0.0f)
        theta += 360.0f;
    return theta + 90.0f;
}

bool PuzzleManager::IsNeighbour(const Block& a, const Block& b) const
{
    Vec2 pa = a.Position();
    Vec2 pb = b.Position();
    return BoardGeometry::AreNeighbourPositions({ pa.x, pa.y }, { pb.x, pb.y }, blockSize);
}

void PuzzleManager::RecomputeLinkValue()
{
    std::vector<int> powers;
    powers.reserve(selectedNumbers.size());
    for (const Block* block : selectedNumbers)
        powers.push_back(block->power);
    linkTotalValue = ChainRules::LinkValue(powers);
}

void PuzzleManager::RefreshBadge(int chainPower)
{
    ChainRules::Badge badge = ChainRules::BadgeFor(chainPower, static_cast<int>(selectedNumbers.size()));
    SetShown(m_views.objcNextUnlimited, badge.unlimited);
    SetShown(m_views.textNextNumber, !badge.unlimited);
    if (m_views.imageNextNumber) {
        m_views.imageNextNumber->SetVisible(true);
        m_views.imageNextNumber->SetColor(ColorOf(badge.power));
    }
    SetShown(m_views.textScore, false);
    SetText(m_views.textNextNumber, Static::ShowDoubleInShortString(badge.Number()));
    SetShown(m_views.textLinkCount, true);
    SetText(m_views.textLinkCount, ChainRules::LinkCountText(static_cast<int>(selectedNumbers.size())));
}

void PuzzleManager::PointDown(Block& block)
{
    if (isMoving)
        return;
    linkTotalValue = 0;
    PlayNextNote();
    if (isUsingUndo || isUsingHammer || isUsingSwitch)
        return; // the items take the press in their own flow
    ClearLinkedRings();
    selectedNumbers.clear();
    selectedNumbers.push_back(&block);
    block.SetLinked(true);
    block.SelectedNumber();
    firstPower = std::min(block.power, MAX_POWER);
    RefreshBadge(firstPower);
    pickedObject = &block;
    startPointPosition = block.Position();
    nextPointPosition = PointerPosition(block.PointerCanvas());
}

void PuzzleManager::PointEnter(Block& block)
{
    if (isMoving || isUsingSwitch || isUsingHammer || selectedNumbers.empty())
        return;
    auto found = std::find(selectedNumbers.begin(), selectedNumbers.end(), &block);
    std::size_t n = selectedNumbers.size();
    if (found != selectedNumbers.end()) {
        // Only the second-last block takes the last one back.
        if (n < 2 || selectedNumbers.back() == &block || selectedNumbers[n - 2] != &block)
            return;
        PlayNextNote();
        Haptic(false);
        selectedNumbers.back()->SetLine(0.0f, 0.0f);
        selectedNumbers.back()->SetLinked(false);
        pickedObject = &block;
        startPointPosition = block.Position();
        nextPointPosition = PointerPosition(block.PointerCanvas());
        selectedNumbers.pop_back();
        block.SelectedNumber();
        RecomputeLinkValue();
        RefreshBadge(ChainRules::ChainPower(firstPower, linkTotalValue));
        return;
    }
    Block& last = *selectedNumbers.back();
    bool powerFits = n == 1 ? block.power == last.power : (block.power == last.power || block.power == last.power + 1);
    if (!powerFits || !IsNeighbour(last, block))
        return;
    Haptic(false);
    PlayNextNote();
    last.SetLine(Vec2::Distance(last.Position(), block.Position()), GetAngle(last.Position(), block.Position()));
    selectedNumbers.push_back(&block);
    block.SetLinked(true);
    block.SelectedNumber();
    RecomputeLinkValue();
    RefreshBadge(ChainRules::ChainPower(firstPower, linkTotalValue));
    pickedObject = &block;
    startPointPosition = block.Position();
    nextPointPosition = PointerPosition(block.PointerCanvas());
}

void PuzzleManager::ClearLinkedRings()
{
    for (Block* block : selectedNumbers)
        block->SetLinked(false);
}

void PuzzleManager::PointDrag(Block& block)
{
    if (isMoving || isUsingSwitch || isUsingHammer || !pickedObject)
        return;
    nextPointPosition = PointerPosition(block.PointerCanvas());
    pickedObject->SetLine(Vec2::Distance(startPointPosition, nextPointPosition), GetAngle(startPointPosition, nextPointPosition));
}

// ---- Merge ----------------------------------------------------------------------------------

void PuzzleManager::PointUp(Block&)
{
    if (isMoving || isUsingSwitch || isUsingHammer)
        return;
    SetShown(m_views.imageNextNumber, false);
    SetShown(m_views.textLinkCount, false);
    SetShown(m_views.textScore, true);
    for (auto& column : listTopBlock)
        column.clear();
    ClearLinkedRings();
    if (!selectedNumbers.empty())
        selectedNumbers.back()->SetLine(0.0f, 0.0f);
    if (selectedNumbers.size() < 2) {
        selectedNumbers.clear();
        return;
    }
    isMoving = true;
    TakeUndoSnapshot();
    BuildMergeSequence();
}

void PuzzleManager::BuildMergeSequence()
{
    TweenManager& tweens = m_stage.Tweens();
    auto timeline = std::make_shared<Sequence>();
    std::vector<Block*> chain = selectedNumbers;
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
        Block* block = chain[j];
        Block* next = chain[j + 1];
        int cell = block->index;
        int column = BoardGeometry::ColumnOf(cell);
        listArray[static_cast<std::size_t>(column)][static_cast<std::size_t>(BoardGeometry::RowOf(cell))] = false;
        BurstEffect* effect = BoardGeometry::IsCell(cell) && static_cast<std::size_t>(cell) < m_effects.size()
            ? m_effects[static_cast<std::size_t>(cell)]
            : nullptr;
        if (effect)
            effect->Hide();
        timeline->AppendCallback([this, block, effect] {
            if (effect)
                effect->Show(ColorOf(block->power));
            block->SetLine(0.0f, 0.0f);
        });
        TweenRef slide = tweens.Move(*block, next->Position(), SLIDE_SECONDS).SetEase(Ease::Linear);
        slide.OnComplete([this, block, column] {
            block->SetTopPos();
            listTopBlock[static_cast<std::size_t>(column)].push_back(block);
            int p = SpawnRules::Draw(nextStartPower);
            block->StopAnimations();
            block->SetNumber(p, blockColor, false, 0);
        });
        timeline->Append(slide.Ptr());
    }
    RecomputeLinkValue();
    m_merge = {};
    m_merge.getEndPower = std::min(ChainRules::ChainPower(firstPower, linkTotalValue), MAX_POWER);
    m_merge.currentBestPower = bestPower;
    m_merge.currentBestScore = bestScore;
    m_merge.chainLength = static_cast<int>(chain.size());
    timeline->AppendCallback([this] { MergeStep(); });
    timeline->AppendInterval(MERGE_PAUSE);

    auto eased = std::make_shared<EasedTimeline>(timeline);
    eased->SetEase(moveCurve);
    eased->onComplete = [this] {
        EndMoveBlock(false, [this] {
            ++m_movesDone;
            AfterMerge();
        });
    };
    tweens.Play(eased);
}

void PuzzleManager::MergeStep()
{
    const int n = m_merge.chainLength;
    const int endPower = m_merge.getEndPower;

    if (m_feedback && m_feedback->LinkNoteCount() > 0) {
        for (int note : LinkNotes::Chord(dragCount, m_feedback->LinkNoteCount()))
            m_feedback->PlayLinkNote(note);
    }

    double gain = MergeScoring::ScoreGain(endPower);
    currentScore += gain;
    m_record.SetCurrentScore(currentScore);
    m_record.SetSeasonScore(m_record.seasonScore() + gain);
    m_record.SetLeaderboardSeasonLateUpdate(gain, [this](int result) {
        if (onSeasonReported)
            onSeasonReported(result);
    });
    if (MergeScoring::IsNewBestScore(bestScore, currentScore)) {
        bestScore = currentScore;
        m_record.SetBestScoreRecord(bestScore);
        ShowBestScore();
    }
    SetScoreText();

    nlohmann::json missions = m_record.MissionData();
    if (!missions.is_array())
        missions = nlohmann::json::array();
    while (missions.size() < MergeScoring::MISSION_COUNT)
        missions.push_back(0);
    auto gains = MergeScoring::MissionGain(n);
    for (std::size_t i = 0; i < gains.size(); ++i) {
        if (gains[i] != 0)
            // Whole numbers: the stored text must read [3,0,...], not [3.0,0,...].
            missions[i] = (missions[i].is_number() ? missions[i].get<std::int64_t>() : std::int64_t { 0 }) + gains[i];
    }
    int level = MergeScoring::ComboLevel(n);
    if (level > 0) {
        ShowCheer(level);
        ComboCoins(level);
    }
    m_record.SetMissionData(missions);
    if (onCheckDailyMissionNotice)
        onCheckDailyMissionNotice();

    if (!selectedNumbers.empty())
        selectedNumbers.back()->SetNumber(endPower, blockColor, true, n);
    Haptic(true);
    SetNumberLog(endPower);

    if (MergeScoring::IsNewBestPower(bestPower, endPower)) {
        bestPower = endPower;
        m_record.SetCurrentBestPower(bestPower);
        if (m_record.BestPowerRecord() < m_record.CurrentBestPower()) {
            m_record.SetBestPowerRecord(m_record.CurrentBestPower());
            // The badge of the best number ever stands on the game panel too.
            RefreshMainBestNumber();
        }
        if (bestPower > 8 && m_feedback)
            m_feedback->PlayMergeBest();
        ApplyPriceRules();
    }
    if (MergeScoring::CoversApply(bestPower))
        SetBestCovers();
}

void PuzzleManager::ShowCheer(int level)
{
    View* cheer = m_views.parentTextCheer ? m_views.parentTextCheer->ChildAt(static_cast<std::size_t>(level - 1)) : nullptr;
    if (!cheer)
        return;
    TweenManager& tweens = m_stage.Tweens();
    tweens.KillTarget(*cheer);
    cheer->SetPosition({ 0.0f, 0.0f });
    cheer->SetScale(1.5f);
    cheer->SetAlpha(0.0f);
    cheer->SetVisible(true);
    tweens.Scale(*cheer, 1.0f, 0.3f).SetEase(Ease::OutBack);
    tweens.FadeGroup(*cheer, 1.0f, 0.3f).SetEase(Ease::OutBack);
    tweens.FadeGroup(*cheer, 0.0f, 0.5f).SetDelay(1.0f).OnComplete([cheer] {
        cheer->SetVisible(false);
        cheer->SetAlpha(1.0f);
    });
}

void PuzzleManager::ComboCoins(int level)
{
    auto credit = [this, level] {
        m_record.SetCoinCount(m_record.CoinCount() + level);
        m_record.SetGetCoin(m_record.GetCoin() + level);
        SetCoinCount();
        if (TextView* label = m_views.textGetAdReward) {
            TweenManager& tweens = m_stage.Tweens();
            tweens.KillTarget(*label);
            label->SetText("+" + std::to_string(level));
            label->SetAlpha(1.0f);
            label->SetVisible(true);
            tweens.FadeGroup(*label, 0.0f, 0.5f).SetDelay(0.5f).OnComplete([label] {
                label->SetVisible(false);
                label->SetAlpha(1.0f);
            });
        }
    };
    if (m_views.animatorGetCoin)
        m_views.animatorGetCoin->Play("Coin1", credit);
    else
        credit();
}

void PuzzleManager::SetNumberLog(int getCurrentPower)
{
    if (auto type = MergeScoring::NumberType(getCurrentPower))
        m_record.SetNumTypeCount(*type, m_record.GetNumTypeCount(*type) + 1);
}

void PuzzleManager::EndChain()
{
    selectedNumbers.clear();
}

void PuzzleManager::CheckShowPopupReview()
{
    if (onCheckShowPopupReview)
        onCheckShowPopupReview();
}

void PuzzleManager::ShowExplosionThen(std::function<void()> then)
{
    // The milestone flow takes over input from here; a move started during the explosion would
    // race the removal that follows it.
    isMoving = true;
    auto handOff = [this, then = std::move(then)] {
        isMoving = false;
        then();
    };
    if (m_views.objcExplosion) {
        m_views.objcExplosion->SetVisible(true);
        m_views.objcExplosion->Play("Explosion", handOff);
    } else {
        handOff();
    }
}

void PuzzleManager::ShowPopupHighBlock(int power, int startPower)
{
    if (onShowPopupHighBlock)
        onShowPopupHighBlock(power, startPower);
    else
        OnHighBlockClosed(startPower);
}

void PuzzleManager::ShowShareOrHighBlock(int popupPower, int popupStartPower, int shareBestPower)
{
    if (shareBestPower > 10 && bestScore > m_merge.currentBestScore) {
        m_merge.currentBestScore = bestScore;
        auto close = [this, popupPower, popupStartPower] { ShowPopupHighBlock(popupPower, popupStartPower); };
        if (onShowPopupShare)
            onShowPopupShare(close);
        else
            close();
        return;
    }
    ShowPopupHighBlock(popupPower, popupStartPower);
}

void PuzzleManager::AfterMerge()
{
    const int p = m_merge.getEndPower;
    if (p > m_merge.currentBestPower) {
        m_merge.currentBestPower = p;
        if (p >= 9) {
            m_merge.getCurrentStartPower = m_record.NextStartPower();
            nextStartPower = SpawnRules::NextStartPowerFor(p);
            m_record.SetNextStartPower(nextStartPower);
            SavePuzzleData();
            ShowExplosionThen([this] {
                ShowShareOrHighBlock(m_merge.currentBestPower, m_merge.getCurrentStartPower, m_merge.currentBestPower);
            });
        }
        if (p <= 8)
            CheckShowPopupReview();
        EndChain();
        return;
    }
    if (bestPower < 10) {
        EndChain();
        CheckShowPopupReview();
        return;
    }
    if (bestPower == p + 1) {
        ShowDoubleBlock(false, p);
        return;
    }
    if (p < MAX_POWER && p == bestPower) {
        ShowDoubleBlock(true, p);
        return;
    }
    if (!selectedNumbers.empty() && selectedNumbers.back()->power >= MAX_POWER) {
        ShowExplosionThen([this] { ShowShareOrHighBlock(bestPower, nextStartPower, m_merge.currentBestPower); });
    }
    EndChain();
    CheckShowPopupReview();
}

void PuzzleManager::OnHighBlockClosed(int getCurrentStartPower)
{
    if (m_views.objcExplosion)
        m_views.objcExplosion->SetVisible(false);
    for (auto& column : listTopBlock)
        column.clear();
    std::vector<int> pending;
    for (const Block* block : stackBlock)
        pending.push_back(block->index);
    RemovalPlan plan = LowNumberRemoval::Plan(BoardFromBlocks(), pending, getCurrentStartPower, nextStartPower, bestPower);
    for (int cell : plan.removed) {
        Block* block = BlockAt(cell);
        if (!block)
            continue;
        listArray[static_cast<std::size_t>(BoardGeometry::ColumnOf(cell))][static_cast<std::size_t>(BoardGeometry::RowOf(cell))] = false;
        listTopBlock[static_cast<std::size_t>(BoardGeometry::ColumnOf(cell))].push_back(block);
        // A risen range hands out the new number now; it shows when the block re-enters.
        block->power = plan.refill.powers[static_cast<std::size_t>(cell)];
        stackBlock.push_back(block);
    }
    for (const auto& cover : plan.covers) {
        if (Block* block = BlockAt(cover.cell))
            block->SetBestCover(cover.on);
    }
    m_record.SetIsSaveData(true);
    isMoving = true;
    EndMoveBlock(plan.refill.isRemove, [this] { startGameTime = Static::NowTime(); });
}

// ---- Double block -----------------------------------------------------------------------------

void PuzzleManager::ShowDoubleBlock(bool isSameHigh, int power)
{
    if (onShowPopupDoubleBlock) {
        onShowPopupDoubleBlock(isSameHigh, power,
            isSameHigh ? std::function<void()>([this] { DoubleBlockDoubleTheBest(); })
                       : std::function<void()>([this] { DoubleBlockRaiseToBest(); }),
            [this] { DoubleBlockClose(); });
        return;
    }
    DoubleBlockClose();
}

void PuzzleManager::AddScore(double gain)
{
    currentScore += gain;
    m_record.SetCurrentScore(currentScore);
    m_record.SetSeasonScore(m_record.seasonScore() + gain);
    m_record.SetLeaderboardSeasonLateUpdate(gain, [this](int result) {
        if (onSeasonReported)
            onSeasonReported(result);
    });
}

void PuzzleManager::DoubleBlockRaiseToBest()
{
    if (selectedNumbers.empty())
        return;
    SetCoinCount();
    TakeUndoSnapshot();
    Block* block = selectedNumbers.back();
    EndChain();
    TweenManager& tweens = m_stage.Tweens();
    tweens.Scale(*block, 0.0f, SCALE_SECONDS).OnComplete([this, block] {
        saveData[static_cast<std::size_t>(block->index)] = bestPower;
        block->SetNumber(bestPower, blockColor, false, 0);
        m_stage.Tweens().Scale(*block, 1.0f, SCALE_SECONDS).OnComplete([this] {
            AddScore(MergeScoring::ScoreGain(bestPower));
            SetNumberLog(bestPower);
            if (MergeScoring::IsNewBestScore(bestScore, currentScore)) {
                bestScore = currentScore;
                m_record.SetBestScoreRecord(bestScore);
                ShowBestScore();
            }
            SetScoreText();
            startGameTime = Static::NowTime();
            SetBestCovers();
            SavePuzzleData();
        });
    });
}

void PuzzleManager::DoubleBlockDoubleTheBest()
{
    if (selectedNumbers.empty())
        return;
    SetCoinCount();
    bestPower = std::min(bestPower + 1, MAX_POWER);
    TakeUndoSnapshot();
    Block* block = selectedNumbers.back();
    EndChain();
    TweenManager& tweens = m_stage.Tweens();
    tweens.Scale(*block, 0.0f, SCALE_SECONDS).OnComplete([this, block] {
        if (bestPower > 8 && m_feedback)
            m_feedback->PlayMergeBest();
        SetNumberLog(bestPower);
        saveData[static_cast<std::size_t>(block->index)] = bestPower;
        block->SetNumber(bestPower, blockColor, false, 0);
        m_stage.Tweens().Scale(*block, 1.0f, SCALE_SECONDS).OnComplete([this] {
            m_record.SetCurrentBestPower(bestPower);
            if (m_record.BestPowerRecord() < bestPower)
                m_record.SetBestPowerRecord(bestPower);
            ApplyPriceRules();
            AddScore(MergeScoring::ScoreGain(bestPower));
            if (MergeScoring::IsNewBestScore(bestScore, currentScore)) {
                bestScore = currentScore;
                m_record.SetBestScoreRecord(bestScore);
                ShowBestScore();
            }
            SetScoreText();
            m_merge.getCurrentStartPower = m_record.NextStartPower();
            nextStartPower = SpawnRules::NextStartPowerFor(bestPower);
            m_record.SetNextStartPower(nextStartPower);
            ShowExplosionThen([this] { ShowShareOrHighBlock(bestPower, m_merge.getCurrentStartPower, m_merge.currentBestPower); });
            SavePuzzleData();
        });
    });
}

void PuzzleManager::DoubleBlockClose()
{
    SetCoinCount();
    startGameTime = Static::NowTime();
    EndChain();
}

// ---- Gravity and refill -------------------------------------------------------------------

void PuzzleManager::EndMoveBlock(bool isRemove, std::function<void()> endAction)
{
    CheckMoveBlocks(isRemove, [this, endAction = std::move(endAction)] {
        if (CheckGameOver() && onShowPopupOutOfMove)
            onShowPopupOutOfMove();
        isMoving = false;
        pickedObject = nullptr;
        if (endAction)
            endAction();
    });
}

void PuzzleManager::CheckMoveBlocks(bool isRemove, std::function<void()> endAction)
{
    // Blocks are named by the cell they stood on when the change began.
    std::array<Block*, BoardGeometry::CELL_COUNT> byName {};
    RefillRequest request;
    for (Block* block : m_blocks) {
        if (!BoardGeometry::IsCell(block->index) || byName[static_cast<std::size_t>(block->index)]) {
            Log::Error("CheckMoveBlocks: two blocks on one cell");
            RecoverBoard();
            m_stage.Clock().CallLater(0.0, std::move(endAction));
            return;
        }
        byName[static_cast<std::size_t>(block->index)] = block;
        request.powers[static_cast<std::size_t>(block->index)] = block->power;
    }
    for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
        request.emptied[static_cast<std::size_t>(cell)]
            = !listArray[static_cast<std::size_t>(BoardGeometry::ColumnOf(cell))][static_cast<std::size_t>(BoardGeometry::RowOf(cell))];
    }
    for (int column = 0; column < BoardGeometry::COLUMNS; ++column) {
        for (const Block* block : listTopBlock[static_cast<std::size_t>(column)])
            request.listTopBlock[static_cast<std::size_t>(column)].push_back(block->index);
    }
    for (const Block* block : stackBlock)
        request.stackBlock.push_back(block->index);
    request.isRemove = isRemove;
    request.nextStartPower = nextStartPower;

    std::optional<RefillPlan> plan = RefillPlanner::Plan(request);
    if (!plan) {
        RecoverBoard();
        m_stage.Clock().CallLater(0.0, std::move(endAction));
        return;
    }

    for (const NumberedBlock& numbered : plan->numbered) {
        Block* block = byName[static_cast<std::size_t>(numbered.block)];
        block->SetTopPos();
        block->StopAnimations();
        if (numbered.drawn)
            block->SetNumber(numbered.power, blockColor, false, 0);
        else
            block->SetAcceptNumber(blockColor);
    }
    // Targets are the cells' home rows, so a block still finishing an earlier drop lands on the grid.
    auto move = [this, &byName](const BlockMove& m) {
        Block* block = byName[static_cast<std::size_t>(m.block)];
        block->index = m.toCell;
        float targetY = BoardGeometry::RowY(BoardGeometry::RowOf(m.toCell), blockSize);
        block->SetMoveDown(m.moveCount, targetY, m.duration, m.delay, curve);
    };
    for (const BlockMove& fall : plan->falls) {
        byName[static_cast<std::size_t>(fall.block)]->StopAnimations(true);
        move(fall);
    }
    for (const BlockMove& entry : plan->entries)
        move(entry);

    for (auto& column : listArray)
        column.fill(true);
    stackBlock.clear();

    saveData.assign(plan->powers.begin(), plan->powers.end());
    SavePuzzleData();
    m_stage.Clock().CallLater(plan->wait, std::move(endAction));
}

void PuzzleManager::RecoverBoard()
{
    // Every view back on a cell of its own, at rest, so the game can go on from a consistent board.
    Log::Error("Board change could not be planned; the board is put back at rest");
    std::vector<bool> taken(BoardGeometry::CELL_COUNT, false);
    std::vector<Block*> homeless;
    for (Block* block : m_blocks) {
        if (BoardGeometry::IsCell(block->index) && !taken[static_cast<std::size_t>(block->index)])
            taken[static_cast<std::size_t>(block->index)] = true;
        else
            homeless.push_back(block);
    }
    for (Block* block : homeless) {
        auto free = std::find(taken.begin(), taken.end(), false);
        block->index = static_cast<int>(free - taken.begin());
        *free = true;
    }
    for (Block* block : m_blocks) {
        block->StopAnimations();
        auto home = BoardGeometry::HomePosition(block->index, blockSize);
        block->SetPosition({ home.x, home.y });
        block->SetScale(1.0f);
        block->SetAcceptNumber(blockColor);
    }
    for (auto& column : listArray)
        column.fill(true);
    for (auto& column : listTopBlock)
        column.clear();
    stackBlock.clear();
    BoardPowers powers = BoardFromBlocks();
    saveData.assign(powers.begin(), powers.end());
    SavePuzzleData();
}

void PuzzleManager::ContinueBlocks()
{
    SetCoinCount();
    isMoving = true;
    BoardPowers board = BoardFromBlocks();
    ContinuePlan plan = ContinueRenewal::Plan(board, bestPower, nextStartPower);
    TweenManager& tweens = m_stage.Tweens();
    std::vector<bool> renewed(BoardGeometry::CELL_COUNT, false);
    for (int cell : plan.renewed)
        renewed[static_cast<std::size_t>(cell)] = true;

    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        Block& block = *m_blocks[i];
        block.StopAnimations();
        block.index = static_cast<int>(i);
        block.SetInitPos();
        block.SetScale(1.0f);
        block.power = plan.powers[i];
        if (!renewed[i]) {
            block.SetOriginColor();
            block.SetAcceptNumber(blockColor);
            continue;
        }
        block.SetBestCover(false);
        Block* b = &block;
        SequenceRef renew = tweens.NewSequence();
        renew.Append(tweens.Scale(block, 0.0f, SCALE_SECONDS))
            .AppendCallback([this, b] { b->SetAcceptNumber(blockColor); })
            .Append(tweens.Scale(block, 1.0f, SCALE_SECONDS));
        renew.SetTarget(block).OnComplete([this] { isMoving = false; });
    }
    if (plan.renewed.empty())
        isMoving = false;
    saveData.assign(plan.powers.begin(), plan.powers.end());
    m_stage.Clock().CallLater(SAVE_DELAY_REAL, [this] { SavePuzzleData(); }, TimeKind::Real);
}

bool PuzzleManager::CheckGameOver() const
{
    return GameOverCheck::CheckGameOver(BoardFromBlocks());
}

}
