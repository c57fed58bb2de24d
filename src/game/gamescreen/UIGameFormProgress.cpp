// The progress check after every move and the encouragement effects.
#include "engine/anim/KeyframePlayer.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/widgets/SmallWidgets.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/gamescreen/effects/DanmakuPart.h"
#include "game/gamescreen/effects/PuzzleStageAnimObj.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Tessary2 {

using CloudBackup::Runtime::SettingMgr;

namespace {

// Counts the finished pieces after a move, records the progress and chooses the encouragement
// effects. OnCheckGameProgress either hands over to the completion save or goes through the stage,
// edge, clean slate and combo effects in that order; a stage animation that played holds back the
// thumbs-up, the clean slate text and the combo. The timed effects cancel themselves before
// starting and again when their timer fires. Combo and cluster share one yellow background, so
// each checks the other's timer before hiding it. The drag times kept at the end drive the idle
// hint pulse.
DataManagerComponent::LevelTempData& TempData() { return GameEntry::DataManager->CurLevelTempData(); }

// Without a settings object, or without a stored value, the answer is false, so the effects
// guarded by a "Disable" key stay on.
bool PlayerSetting(const char* key)
{
    SettingMgr* settings = SettingMgr::Instance();
    return settings && settings->GetBool(key, false);
}

void SendProgressRecord(const std::string& name, int round)
{
    KTData::Event::game_progress_record e;
    e.progress_name = name;
    e.enter_level_id = round;
    KTData::Event::Send(e);
}

void SendStep(const char* name)
{
    KTData::Event::step_encourage e;
    e.step_name = name;
    KTData::Event::Send(e);
}

void Hide(tess::Node* node)
{
    if (node) node->SetActive(false);
}

// Deactivates then activates, so that the node's own animation starts over.
void Restart(tess::Node* node)
{
    if (!node) return;
    node->SetActive(false);
    node->SetActive(true);
}

// The pointer is dropped as well, so TimerRuns answers false for this timer from here on.
void CancelTimer(std::shared_ptr<Timer>& timer)
{
    if (GameEntry::Timer) GameEntry::Timer->Cancel(timer);
    timer.reset();
}

bool TimerRuns(const std::shared_ptr<Timer>& timer) { return timer && !timer->IsDone(); }

}  // namespace

// Takes the ids placed by the latest move. The totals are counted afresh from the progress record,
// while the ids only decide which effects fit the move.
void UIGameForm::OnCheckGameProgress(const std::vector<int>& pieceIdList)
{
    auto* data = GameEntry::DataManager;
    LevelProgress* progressRecord = data->CurrentLevelProgress();
    if (!progressRecord) return;
    // The generator's layout of the level, or the one a test stood up.
    const BoardPuzzle& layout = BoardServices::Puzzle();

    int finished = 0;
    int finishedEdges = 0;
    for (int id = 0; id < m_iPuzzlePieceCount; ++id) {
        auto info = progressRecord->GetCacheInfoByPieceID(id);
        if (!info || info->PieceStatue != EnumPuzzlePieceStatue::Finished) continue;
        ++finished;
        JigsawPuzzlePieceData piece;
        if (BoardServices::GetPieceData(id, piece) && piece.IsEdgePiece) ++finishedEdges;
    }
    // Kept at 0.01 or more, so a started level never shows zero: 1 of 400 pieces would be 0.0025
    // and is stored as 0.01.
    float progress = std::max(static_cast<float>(finished) / static_cast<float>(m_iPuzzlePieceCount), 0.01f);

    int round = data->TotalGameRound();
    if (round <= 11) {
        for (auto& [key, pending] : m_dictProgressKtState) {
            // The flag is cleared only after sending, so a mark goes out once, and one that this
            // round may not report stays pending.
            if (progress < key || !pending) continue;
            bool middle = key == 0.5f || key == 0.75f;
            // The marks 0.5 and 0.75 are reported in rounds 2 to 11, the others up to round 5.
            // Comparing floats exactly works here because both values have exact binary forms.
            bool report = middle ? (round > 1 && round < 12) : round <= 5;
            if (!report) continue;
            SendProgressRecord(fmt::format("pcs{}", static_cast<int>(std::ceil(key * 100))), round);
            pending = false;
        }
    }

    // Stored before the completion test, so the final move is recorded too.
    data->UpdatePlayingLevelProgress(progress);
    TempData().FinishedPieceCount = finished;

    // The last move plays no effect: the completion sequence takes over from here.
    if (finished >= m_iPuzzlePieceCount) {
        // Detached, so the check does not wait for the save to finish.
        SaveGameCompletedState().Detach();
        return;
    }

    if (finished >= 3 && round >= 2 && !pieceIdList.empty() && data->NeedShowWellDone() && m_bIsHintTemplate &&
        m_wellDonePart) {
        // Clearing the flag keeps the banner from coming back on the next move. The test of the
        // banner part above is what ShowWellDone depends on.
        data->SetNeedShowWellDone(false);
        ShowWellDone();
    }

    // At this guide type, progress and the banner are still handled, but none of the effects below
    // are.
    if (m_iLevelGuideType == 1) return;

    bool stagePlayed = false;
    if (m_iPuzzlePieceCount != 36 && m_isPhaseTestOpen) {
        auto it = m_animStateDict.find(m_iPuzzlePieceCount);
        if (it != m_animStateDict.end()) {
            const std::vector<float>& stages = it->second;
            // Goes from the last stage to the first, relying on ascending order, so a big move
            // plays only the highest stage reached. With stages 0.5 and 0.75, none played and
            // progress 0.8, it plays 0.75 alone.
            for (size_t i = stages.size(); i-- > 0;) {
                float s = stages[i];
                bool played =
                    std::find(m_animPlayedStates.begin(), m_animPlayedStates.end(), s) != m_animPlayedStates.end();
                if (progress < s || played) continue;
                // Lower stages are marked as well, or the next move would play one that has
                // already been passed. The marks stay even if the animation turns out to be
                // switched off.
                for (size_t j = 0; j <= i; ++j)
                    if (std::find(m_animPlayedStates.begin(), m_animPlayedStates.end(), stages[j]) ==
                        m_animPlayedStates.end())
                        m_animPlayedStates.push_back(stages[j]);
                stagePlayed = PlayPuzzleProgressStageAnim(s);
                break;
            }
        }
    }

    // Without the test for an empty layout, an edge count of zero would make the edge look
    // complete at once.
    if (!layout.pieces.empty() && finishedEdges >= layout.edgePieceCount) {
        SetIsShowEdges(false);
        m_bAllEdgePieceFinished = true;
        // The condition above stays true for the rest of the level, so the effect also needs an
        // edge piece in this very move.
        for (int id : pieceIdList) {
            JigsawPuzzlePieceData piece;
            if (!BoardServices::GetPieceData(id, piece) || !piece.IsEdgePiece) continue;
            if (round > 1 && round < 12) SendProgressRecord("edge_completed", round);
            if (m_isPhaseTestOpen && m_showEdgeCompleted) {
                PlayEdgeFinishedAnim(id, stagePlayed);
                break;
            }
        }
    }

    // The flag makes this a one-time event until it is set again. The count and the event go out
    // even when the effect itself is switched off.
    if (m_puzzleActionAreaPart->showCleanEffect &&
        m_puzzleActionAreaPart->GetUnfinishedCount(pieceIdList.size() > 1) < 1) {
        ++TempData().CleanStateCount;
        m_puzzleActionAreaPart->showCleanEffect = false;
        SendStep("clean_state");
        if (m_isPhaseTestOpen && m_showCleanSlate && !PlayerSetting("EmojiProgressDisable")) {
            PlayCleanSlateEffect(stagePlayed);
            // A clean slate effect takes the place of the combo; when it is switched off, the
            // combo can still follow.
            return;
        }
    }

    // The combo needs at least five pieces placed in one move.
    if (!stagePlayed && pieceIdList.size() >= 5) {
        ++TempData().CorrectPlaceCount;
        SendStep("correct_place");
        PlayComboEffect();
    }
}

// Returns true only when an animation object was made, and the caller uses that to hold back other
// effects.
bool UIGameForm::PlayPuzzleProgressStageAnim(float progress)
{
    CancelPlayThumbsUpAnim();
    // This also empties the pointer, so a non-null pointer further down can only be the clone made
    // by this call.
    CancelPlayingStageAnim();
    // Turns the fraction into a whole percentage, 0.75 into 75. Only 75 and 50 have an animation,
    // each behind its own switch.
    int stage = static_cast<int>(std::floor(progress * 100));
    bool allowed = (stage == 75 && m_showProgressDisplay75) || (stage == 50 && m_showProgressDisplay50);
    if (allowed && !PlayerSetting("EmojiProgressDisable")) {
        m_playingStageAnimObj = m_stageAnim->CloneInto(*m_animContent);
        m_playingStageAnimObj->SetActive(true);
    }
    if (!m_playingStageAnimObj) return false;
    TempData().JigsawStageAnimationPlayed = true;
    if (auto* anim = m_playingStageAnimObj->GetComponent<PuzzleStageAnimObj>())
        anim->Play(stage, [this] { CancelPlayingStageAnim(); });
    PlayUISound(static_cast<int>(EnumUISound::UI_core_game_phasecompleted));
    return true;
}

void UIGameForm::CancelPlayingStageAnim()
{
    if (!m_playingStageAnimObj) return;
    m_playingStageAnimObj->Destroy();
    m_playingStageAnimObj = nullptr;
}

void UIGameForm::PlayEdgeFinishedAnim(int pieceId, bool isStageAnimPlayed)
{
    CancelComboEffect();
    m_puzzleActionAreaPart->PlayEdgeFinishedAnim(pieceId);
    // The thumbs-up gives way to a stage animation, but the board's edge effect and the sound play
    // either way.
    if (!isStageAnimPlayed) {
        m_thumbsUpAnim->GetNode().SetActive(true);
        m_thumbsUpAnim->ClearTrack(0);
        m_thumbsUpAnim->SetAnimation(0, "ThumbUp", false);
    }
    PlayUISound(static_cast<int>(EnumUISound::UI_core_game_edgecompleted));
}

void UIGameForm::OnThumbsUpAnimComplete(int, const std::string&) { CancelPlayThumbsUpAnim(); }

void UIGameForm::CancelPlayThumbsUpAnim() { Hide(&m_thumbsUpAnim->GetNode()); }

void UIGameForm::PlayCleanSlateEffect(bool isStageAnimPlayed)
{
    // Drops the timer of an earlier run, which would otherwise hide the new effect too soon.
    CancelCleanSlateEffect();
    m_cleanSlateObj->SetActive(true);
    m_cleanSlateTxtObj->SetActive(!isStageAnimPlayed);
    m_hideCleanSlateEffectTimer = GameEntry::Timer->Register(
        kCleanSlateEffectTime, [this] { CancelCleanSlateEffect(); }, nullptr, false, false, this);
    PlayUISound(static_cast<int>(EnumUISound::UI_core_game_cleanslate));
}

void UIGameForm::CancelCleanSlateEffect()
{
    CancelTimer(m_hideCleanSlateEffectTimer);
    Hide(m_cleanSlateObj);
    Hide(m_cleanSlateTxtObj);
}

// The count goes up on each call and picks the text: the first, the second, then the third for
// every later combo.
void UIGameForm::PlayComboEffect()
{
    CancelPlayThumbsUpAnim();
    CancelComboEffect();
    ++m_comboCount;
    m_comboObj->SetActive(true);
    // A running cluster effect may already have this background on, so it is switched off and on
    // to start its animation over.
    Restart(m_yellowBgAniObj);
    m_comboTxtObj1->SetActive(m_comboCount == 1);
    m_comboTxtObj2->SetActive(m_comboCount == 2);
    m_comboTxtObj3->SetActive(m_comboCount >= 3);
    m_hideComboEffectTimer =
        GameEntry::Timer->Register(kComboEffectTime, [this] { CancelComboEffect(); }, nullptr, false, false, this);
    PlayUISound(static_cast<int>(EnumUISound::UI_core_game_combinationplace));
}

void UIGameForm::CancelComboEffect()
{
    CancelTimer(m_hideComboEffectTimer);
    Hide(m_comboObj);
    // The background stays while a cluster effect is still using it; that effect's own cancel
    // hides it later.
    if (!TimerRuns(m_hideClusterEffectTimer)) Hide(m_yellowBgAniObj);
    Hide(m_comboTxtObj1);
    Hide(m_comboTxtObj2);
    Hide(m_comboTxtObj3);
}

void UIGameForm::PlayClusterEffect(tess::Object*, tess::GameEventArgs&)
{
    ++TempData().EffectiveSpliceCount;
    SendStep("effective_splice");
    CancelClusterEffect();
    m_centerFireworkObj->SetActive(true);
    Restart(m_yellowBgAniObj);
    m_hideClusterEffectTimer =
        GameEntry::Timer->Register(kClusterEffectTime, [this] { CancelClusterEffect(); }, nullptr, false, false, this);
    PlayUISound(static_cast<int>(EnumUISound::UI_core_game_combinationsplicing));
}

void UIGameForm::CancelClusterEffect()
{
    CancelTimer(m_hideClusterEffectTimer);
    // The mirror of the check in CancelComboEffect: a combo still on show keeps the background.
    if (!TimerRuns(m_hideComboEffectTimer)) Hide(m_yellowBgAniObj);
    Hide(m_centerFireworkObj);
}

// -- the idle hint pulse and the first operation --

void UIGameForm::OnStartDrag()
{
    // A negative start time marks the first operation of the level, the only one that reaches the
    // floating text part.
    if (m_lastOperationStartTime < 0) {
        bool enable = m_iPuzzlePieceCount != 36 && m_showFlutteringText && !PlayerSetting("FloatingTextDisable");
        m_danmakuPart->FistOperation(enable);
    }
    m_lastOperationStartTime = static_cast<float>(tess::Time::RealTime());
    m_hintBreathing->Stop(true);
}

void UIGameForm::OnEndDrag() { m_lastOperationEndTime = static_cast<float>(tess::Time::RealTime()); }

// Gives the time at which RunIdleHintPulse has work to do, under the same conditions, so the two
// must change together. A start later than the end means a drag is under way, and there is nothing
// to wait for.
double UIGameForm::NextUpdate() const
{
    if (!m_isFeelingTestOpen || !m_showHintHighlight || m_lastOperationStartTime <= 0) return tess::Time::kNever;
    if (m_lastOperationStartTime > m_lastOperationEndTime) return tess::Time::kNever;
    // `RunIdleHintPulse` waits for more than the pulse's idle time.
    return double(m_lastOperationEndTime) + kIdleHintPulse + 1e-3;
}

void UIGameForm::RunIdleHintPulse()
{
    if (!m_isFeelingTestOpen || !m_showHintHighlight || m_lastOperationStartTime <= 0) return;
    if (m_lastOperationStartTime > m_lastOperationEndTime) return;
    float now = static_cast<float>(tess::Time::RealTime());
    if (now - m_lastOperationEndTime <= kIdleHintPulse) return;
    // Once the loops are over, both times are set to now, so another full idle period must pass
    // before the next pulse.
    m_hintBreathing->Play(kHintPulseLoops, [this] {
        OnStartDrag();
        m_lastOperationEndTime = static_cast<float>(tess::Time::RealTime());
    });
}

}  // namespace Tessary2
