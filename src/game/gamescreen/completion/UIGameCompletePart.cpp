/*
 * Presents the end of a level: either the month's challenge with its trophy, or tiles for the next
 * pictures. RefreshUI chooses between the two and fills them, and Show plays the entry, after
 * which the back key works and the tiles begin to pulse. Most ways out fire ExitGameEventArgs, but
 * the next postcard picture is generated in place by a coroutine under a loading bar. That attempt
 * is guarded by a cancellation token, a shared flag and a timer, all of which ResetUI clears away
 * together with the tweens.
 */
#include "game/gamescreen/completion/UIGameCompletePart.h"

#include "engine/anim/Tween.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/ScopeExit.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/NodeLookup.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/gamescreen/completion/UIChooseNextLevelItem.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"

#include <cmath>
#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr float kSlideSeconds = 0.6f;
constexpr float kBlockSeconds = 0.3f;
constexpr float kFirstPulse0 = 2, kFirstPulse1 = 2.1f;
// Pulses come in pairs: 2.4 seconds after an odd pulse, 12 after an even one.
constexpr float kPulseAgain = 2.4f, kPulseRest = 12;
constexpr float kPulseScale = 1.1f, kPulseHalf = 0.2f;
constexpr float kCountPop = 1.2f, kCountStepSeconds = 0.2f, kTintSeconds = 0.1f;
// The bar first climbs by itself to 0.7 over about 120 frames, roughly 0.0058 a frame, which is
// two seconds at 60 frames a second.
constexpr float kFakeTarget = 0.7f, kFakeFrames = 120;
// A finished generation is set to 0.99, above the 0.9 that the timed check asks for, so the check
// does not give up on it.
constexpr float kGenerated = 0.99f, kCheckLimit = 0.9f;
constexpr float kToastSeconds = 3;
constexpr int kTrophyPriority = 0, kTrophyRetries = 3;
const glm::vec4 kGrey{0.6f, 0.6f, 0.6f, 1}, kWhite{1, 1, 1, 1};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Anchored y from `from` to `to`, out-cubic, after `delay`.
tess::Tween Slide(tess::Node& node, float from, float to, float delay)
{
    node.EditRect().anchoredPosition.y = from;
    return tess::Tween::AnchorPosY(node, to, kSlideSeconds).SetEase(tess::Ease::OutCubic).SetDelay(delay);
}

// Reads the data manager without a test, so callers must know that it exists.
DataManagerComponent::LevelTempData& Temp() { return GameEntry::DataManager->CurLevelTempData(); }

bool PlayingPostcard()
{
    return GameEntry::DataManager && GameEntry::DataManager->CurPostcardEventTempData().PostcardData != nullptr;
}

double NowMs() { return Utilities::SystemTimeInMilliseconds(); }
}  // namespace

// Finds the nodes, wires the buttons and subscribes to loading progress. The subscription names
// this part, so OnDestroy has to take it back.
void UIGameCompletePart::OnInit()
{
    tess::Node& root = GetNode();
    m_buttonMorePuzzles = FindDeepComponent<tess::Button>(root, "MorePuzzles");
    m_buttonNextChallenge = FindDeepComponent<tess::Button>(root, "NextChallenge");
    m_buttonAwardPresentation = FindDeepComponent<tess::Button>(root, "AwardPresentation");
    m_goNormalBox = root.FindDeep("NormalBox");
    m_goChallengeBox = root.FindDeep("ChallengeBox");
    m_goPostcardAllCompleted = root.FindDeep("PostcardAllCompleted");
    m_goLoadingBox = root.FindDeep("LoadingBox");
    m_loadingProgressImage = FindDeepComponent<tess::Image>(root, "LoadingFill");
    m_goBlocker = root.FindDeep("Blocker");
    m_textChallengeTitle = FindDeepComponent<tess::Text>(root, "ChallengeTitle");
    m_challengeTitle = m_textChallengeTitle ? &m_textChallengeTitle->GetNode() : nullptr;
    m_rawImageTrophy = FindDeepComponent<tess::RawImage>(root, "Trophy");
    if (tess::Node* effects = root.FindDeep("TrophyEffects"))
        for (auto& child : effects->Children()) m_goTrophyEffects.push_back(child.get());
    m_textProgress = FindDeepComponent<tess::Text>(root, "Progress");
    m_content = root.FindDeep("Content");
    m_normalTitle = root.FindDeep("NormalTitle");
    m_nextPuzzleContent = root.FindDeep("NextPuzzles");
    m_trophyContent = root.FindDeep("TrophyContent");
    // The order matters: a tile's place in the list is the number PulseTile uses and the index of
    // the recommended level it shows.
    for (const char* name : {"Next0", "Next1"})
        if (auto* item = FindDeepComponent<UIChooseNextLevelItem>(root, name)) m_chooseNextLevelItems.push_back(item);
    if (m_buttonMorePuzzles) m_buttonMorePuzzles->onClick.Add(this, &UIGameCompletePart::OnClickExitGame);
    if (m_buttonNextChallenge) m_buttonNextChallenge->onClick.Add(this, &UIGameCompletePart::OnClickNextChallenge);
    if (m_buttonAwardPresentation)
        m_buttonAwardPresentation->onClick.Add(this, &UIGameCompletePart::OnClickAwardPresentation);
    if (GameEntry::Event)
        GameEntry::Event->Subscribe(UpdateLoadingProgressEventArgs::EventId(),
                                    tess::EventHandler(this, &UIGameCompletePart::OnUpdateProgress));
}

// ResetUI stops the generation, tweens and timers but not the trophy load, so that is cancelled
// here; its coroutine would otherwise go on to use the image of a part that is gone.
void UIGameCompletePart::OnDestroy()
{
    ResetUI();
    if (m_trophyCancellation) m_trophyCancellation->Cancel();
    if (GameEntry::Event)
        GameEntry::Event->Unsubscribe(UpdateLoadingProgressEventArgs::EventId(),
                                      tess::EventHandler(this, &UIGameCompletePart::OnUpdateProgress));
}

// Prepares the part for the level just finished and must come before Show, which reads the record
// and level set here. A daily level with a record for its month takes the challenge side and
// returns early; any other level takes the normal side with its tiles.
void UIGameCompletePart::RefreshUI(std::shared_ptr<LevelData> levelData,
                                   std::function<void(std::shared_ptr<LevelData>)> refresh,
                                   std::function<void()> onTweenCompleted)
{
    m_playingLevelData = std::move(levelData);
    m_onTweenCompleted = std::move(onTweenCompleted);
    // All three start hidden: the normal side turns on one below, while the challenge side waits
    // for Show to choose.
    for (tess::Button* b : {m_buttonMorePuzzles, m_buttonNextChallenge, m_buttonAwardPresentation}) SetShown(b, false);
    // Show takes a non-null record as the sign of the challenge side, so one left from an earlier
    // daily level must not survive.
    m_currentMonthlyRecord.reset();
    if (m_playingLevelData && m_playingLevelData->IsDailyPuzzlesLevel && GameEntry::DataManager) {
        const tess::DateTime& date = m_playingLevelData->DisplayDate;
        auto& months = GameEntry::DataManager->DailyChallenge().MonthlyRecords();
        // The key is year, slash, month without a leading zero, so March ends in "/3". A month
        // that is missing or null falls through to the normal side.
        if (auto it = months.find(fmt::format("{}/{}", date.Year(), date.Month())); it != months.end() && it->second) {
            m_currentMonthlyRecord = it->second;
            // The count before this win is counted in: the record is shared, so Show can compare
            // its count then with this one and animate the difference.
            m_iChallengeDoneCount = m_currentMonthlyRecord->DoneCount;
            if (m_goNormalBox) m_goNormalBox->SetActive(false);
            if (m_goChallengeBox) m_goChallengeBox->SetActive(true);
            if (m_rawImageTrophy) {
                m_rawImageTrophy->SetColor({1, 1, 1, 0});  // transparent until it has loaded
                // A load still running for an earlier month is cancelled, so it cannot make the
                // image visible before the right trophy is there. The new load gets a token of its
                // own.
                if (m_trophyCancellation) m_trophyCancellation->Cancel();
                m_trophyCancellation.emplace();
                LoadTrophy(m_currentMonthlyRecord->MonthDay.Month(), m_trophyCancellation->Token()).Detach();
            }
            SetTrophyState();
            return;
        }
    }
    if (m_goNormalBox) m_goNormalBox->SetActive(true);
    if (m_goChallengeBox) m_goChallengeBox->SetActive(false);
    SetShown(m_buttonMorePuzzles, true);
    if (m_goBlocker) m_goBlocker->SetActive(false);
    m_refreshPuzzlePiecesAction = std::move(refresh);
    std::vector<std::shared_ptr<LevelData>> next;
    if (GameEntry::LevelData && m_playingLevelData)
        next = GameEntry::LevelData->GetRecommendedLevelsFromThisLevel(m_playingLevelData);
    // A postcard with nothing left to recommend shows its completed message. Outside a postcard an
    // empty list only hides the tiles.
    if (next.empty() && PlayingPostcard()) {
        if (m_goPostcardAllCompleted) m_goPostcardAllCompleted->SetActive(true);
        for (auto* item : m_chooseNextLevelItems) item->ResetUI();
        return;
    }
    if (m_goPostcardAllCompleted) m_goPostcardAllCompleted->SetActive(false);
    // Tiles beyond the list are reset: with two tiles and one recommended level the first is
    // filled and the second hidden.
    for (size_t i = 0; i < m_chooseNextLevelItems.size(); ++i) {
        auto* item = m_chooseNextLevelItems[i];
        if (i < next.size())
            item->SetData(next[i],
                          [this](std::shared_ptr<LevelData> level, std::shared_ptr<tess::Texture> picture, bool video) {
                              OnEnterLevelAction(std::move(level), std::move(picture), video);
                          });
        else
            item->ResetUI();
    }
}

// Loads the month's trophy and makes it visible. After the wait the token is tested before the
// image is touched, since the part may have been destroyed meanwhile.
tess::Task<> UIGameCompletePart::LoadTrophy(int month, tess::CancellationToken token)
{
    auto texture = co_await SetTextureExtensions::SetTextureByResourcesAsync(
        m_rawImageTrophy, AssetUtility::GetChallengeTrophyPath(month), kTrophyPriority, kTrophyRetries, token);
    if (!texture || token.IsCancelled()) co_return;
    // Colour is read again after the wait and only its alpha changed, so the tint SetTrophyState
    // chose during loading stays.
    glm::vec4 c = m_rawImageTrophy->Color();
    m_rawImageTrophy->SetColor({c.r, c.g, c.b, 1});
}

// Brings the trophy and its effects in line with the record: white with effects for a completed
// month, grey without them otherwise.
void UIGameCompletePart::SetTrophyState()
{
    bool done = m_currentMonthlyRecord && m_currentMonthlyRecord->IsAllDone();
    for (tess::Node* effect : m_goTrophyEffects) {
        effect->SetActive(done);
        if (auto* group = effect->GetComponent<tess::CanvasGroup>(); group && done) group->SetAlpha(1);
    }
    if (m_rawImageTrophy) {
        glm::vec4 tint = done ? kWhite : kGrey;
        // Alpha belongs to the loading: a trophy not yet loaded must stay transparent whatever its
        // tint.
        tint.a = m_rawImageTrophy->Color().a;
        m_rawImageTrophy->SetColor(tint);
    }
}

// Sets the challenge title and shows one button: the award for a new trophy, else the next
// challenge, else more puzzles. It needs both the month's record and the playing level, which Show
// has tested.
void UIGameCompletePart::ChooseChallengeTitleAndButton()
{
    const MonthlyRecord& month = *m_currentMonthlyRecord;
    const tess::DateTime& date = m_playingLevelData->DisplayDate;
    // Months count from 1 and the table from 0: month 3 takes entry 2, March.
    std::string monthName = Loc::Get(kMonths[date.Month() - 1]);
    if (m_textChallengeTitle) {
        if (month.IsAllDone()) {
            m_textChallengeTitle->SetText(Loc::Format("MonthCompleted", monthName));
        } else {
            // Russian puts the day before the month, as in "5 March"; the other languages get
            // "March 5".
            bool dayFirst = GameEntry::Localization && GameEntry::Localization->Language() == "Russian";
            std::string day =
                dayFirst ? fmt::format("{} {}", date.Day(), monthName) : fmt::format("{} {}", monthName, date.Day());
            m_textChallengeTitle->SetText(Loc::Format("DayCompleted", day));
        }
    }
    auto& challenge = GameEntry::DataManager->DailyChallenge();
    // Cleared first, because the award branch returns without looking for a next day and an old
    // one would otherwise remain.
    m_nextDailyRecord.reset();
    if (month.IsAllDone() && challenge.IsNewTrophy()) {
        SetShown(m_buttonAwardPresentation, true);
        return;
    }
    m_nextDailyRecord = challenge.GetNextDailyRecord(date);
    SetShown(m_nextDailyRecord ? m_buttonNextChallenge : m_buttonMorePuzzles, true);
}

// Plays the entry for the side RefreshUI prepared. Hiding ends after the base class call.
void UIGameCompletePart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    if (!isShow) return;
    // The back key stays off until the entry has finished; OnPlayEntryAnimCompleted turns it on.
    m_bCanCloseByAndroidBack = false;
    auto seq = tess::Sequence::Create();
    // The id lets ResetUI stop the whole entry by name.
    seq.SetId(TweenExitID).SetLink(*this);
    if (m_content) seq.Join(Slide(*m_content, -620, 0, 0));
    if (m_currentMonthlyRecord && m_playingLevelData) {
        ChooseChallengeTitleAndButton();
        if (m_challengeTitle) seq.Join(Slide(*m_challengeTitle, -768, -20, 0));
        if (m_trophyContent) seq.Join(Slide(*m_trophyContent, -853, -105, 0.2f));
        for (tess::Button* b : {m_buttonMorePuzzles, m_buttonAwardPresentation, m_buttonNextChallenge})
            if (b) seq.Join(Slide(b->GetNode(), -1253, -569, 0.2f));
        int now = m_currentMonthlyRecord->DoneCount;
        int days = int(m_currentMonthlyRecord->DailyRecords.size());
        int before = m_iChallengeDoneCount;
        // With no change in the count, or no text to animate, the final state is set at once.
        if (now == before || !m_textProgress) {
            if (m_textProgress) m_textProgress->SetText(fmt::format("{} / {}", now, days));
            SetTrophyState();
        } else {
            // The day just done counts up, and a month just completed lights its trophy.
            tess::Text* text = m_textProgress;
            // Starts from the old count. The steps below are appended, not joined, so they follow
            // the slides one by one: grow to 1.2, count, shrink back, 0.2 seconds each.
            text->SetText(fmt::format("{} / {}", before, days));
            tess::Node& node = text->GetNode();
            seq.Append(tess::Tween::Scale(node, kCountPop, kCountStepSeconds).SetEase(tess::Ease::OutBack));
            seq.Append(tess::Tween::Value(float(before), float(now), kCountStepSeconds, [text, days](float v) {
                // The cast cuts the fraction off, so from 4 to 5 the text reads 4 until the value
                // arrives at 5.
                text->SetText(fmt::format("{} / {}", int(v), days));
            }));
            seq.Append(tess::Tween::Scale(node, 1.0f, kCountStepSeconds).SetEase(tess::Ease::InOutBack));
            seq.AppendCallback([this] {
                SetTrophyState();
                if (!m_currentMonthlyRecord->IsAllDone()) return;
                if (m_rawImageTrophy) {
                    // SetTrophyState has just made a completed trophy white, so it is put back to
                    // grey to give the tint something to fade from. Both ends keep the current
                    // alpha, as the picture may still be loading.
                    glm::vec4 from = kGrey;
                    from.a = m_rawImageTrophy->Color().a;
                    m_rawImageTrophy->SetColor(from);
                    glm::vec4 to = kWhite;
                    to.a = from.a;
                    tess::Tween::Color(*m_rawImageTrophy, to, kTintSeconds).SetId(TweenExitID).SetLink(*this);
                }
                for (tess::Node* effect : m_goTrophyEffects)
                    if (auto* group = effect->GetComponent<tess::CanvasGroup>())
                        tess::Tween::Alpha(*group, 1, kTintSeconds).From(0).SetId(TweenExitID).SetLink(*this);
            });
        }
    } else {
        if (m_normalTitle) seq.Join(Slide(*m_normalTitle, -768, -20, 0));
        // The layout sets no curve of its own for the tiles: linear.
        if (m_nextPuzzleContent) seq.Join(Slide(*m_nextPuzzleContent, -853, -105, 0.2f).SetEase(tess::Ease::Linear));
        if (m_buttonMorePuzzles) seq.Join(Slide(m_buttonMorePuzzles->GetNode(), -1253, -569, 0.4f));
    }
    seq.OnComplete([this] { OnPlayEntryAnimCompleted(); });
}

// Opens the screen for use once everything is in place: the back key works, the pulses start from
// zero and the owner is told. The second tile starts 0.1 seconds after the first, and the timer
// handles are kept for ResetUI to cancel.
void UIGameCompletePart::OnPlayEntryAnimCompleted()
{
    m_iItems0ZoomTimes = 0;
    m_iItems1ZoomTimes = 0;
    m_bCanCloseByAndroidBack = true;
    if (GameEntry::Timer) {
        m_playNextLevelAnimDelayTimer0 =
            GameEntry::Timer->Register(kFirstPulse0, [this] { PulseTile(0); }, nullptr, false, false, this);
        m_playNextLevelAnimDelayTimer1 =
            GameEntry::Timer->Register(kFirstPulse1, [this] { PulseTile(1); }, nullptr, false, false, this);
    }
    if (m_onTweenCompleted) m_onTweenCompleted();
}

// Plays one pulse and, when it ends, sets the timer for the next, so each tile keeps its own chain
// going.
void UIGameCompletePart::PulseTile(int tile)
{
    if (size_t(tile) >= m_chooseNextLevelItems.size()) return;
    tess::Node& node = m_chooseNextLevelItems[size_t(tile)]->GetNode();
    // A hidden tile ends its chain here, since no new timer is set.
    if (!node.ActiveSelf()) return;
    auto seq = tess::Sequence::Create();
    seq.Append(tess::Tween::Scale(node, kPulseScale, kPulseHalf));
    seq.Append(tess::Tween::Scale(node, 1.0f, kPulseHalf));
    seq.SetId(tile == 0 ? TweenExitID0 : TweenExitID1).SetLink(*this);
    seq.OnComplete([this, tile] {
        int& times = tile == 0 ? m_iItems0ZoomTimes : m_iItems1ZoomTimes;
        ++times;
        // The count is raised first: after pulse 1 it is odd and the wait is 2.4 seconds, after
        // pulse 2 even and the wait is 12.
        float again = times % 2 == 1 ? kPulseAgain : kPulseRest;
        auto& timer = tile == 0 ? m_playNextLevelAnimDelayTimer0 : m_playNextLevelAnimDelayTimer1;
        if (GameEntry::Timer)
            timer = GameEntry::Timer->Register(again, [this, tile] { PulseTile(tile); }, nullptr, false, false, this);
    });
}

// Watches for the back key, which acts like the More Puzzles button. It counts only while the part
// is visible and no pointer is down.
void UIGameCompletePart::OnUpdate(float)
{
    auto* input = tess::EventSystem::Current();
    if (!input || !input->BackPressedThisFrame() || !Utilities::MouseNone() || !GetNode().ActiveInScene()) return;
    if (!m_bCanCloseByAndroidBack || !GameEntry::DataManager) return;
    // An open form in the ad group lies over this screen, so the key is not taken for leaving the
    // game.
    if (GameEntry::UI)
        if (auto* ad = GameEntry::UI->GetUIGroup(EnumUIGroupName(EnumUIGroup::AD)); ad && ad->UIFormCount() > 0) return;
    // Once generation has come this far the key no longer leaves.
    if (Temp().PuzzleGenerationProgress >= kBackKeyProgressLimit) return;
    OnClickExitGame();
}

// Serves both the button and the back key: a tap arrives with a single touch, the key with no
// pointer at all. Only a press with several fingers is refused.
void UIGameCompletePart::OnClickExitGame()
{
    if (!Utilities::IsSingleTouch() && !Utilities::MouseNone()) return;
    BlockInput(kBlockSeconds);
    KTData::Event::Send(KTData::Event::button_click("game", "next_mainpage", 0));
    LeaveToMainPage();
}

// The null is the place where the other exits pass parameters for the level form; here nothing is
// to be opened after leaving.
void UIGameCompletePart::LeaveToMainPage()
{
    GameEntry::Event->Fire(this, ExitGameEventArgs::Create(true, nullptr, {}));
}

// Leaves with the level form for the next challenge day. Without a next record, or without a level
// for its day, it still leaves, to the main page.
void UIGameCompletePart::OnClickNextChallenge()
{
    if (!m_playingLevelData || !Utilities::IsSingleTouch()) return;
    BlockInput(kBlockSeconds);
    if (m_nextDailyRecord && GameEntry::LevelData) {
        auto& daily = GameEntry::LevelData->DailyPuzzlesMap();
        // The map is keyed by the date alone, so the time of day is cut from the record before the
        // lookup.
        if (auto it = daily.find(m_nextDailyRecord->Day.Date()); it != daily.end() && it->second) {
            GameEntry::Event->Fire(
                this,
                ExitGameEventArgs::Create(
                    true, OpenSelectLevelFormParam::Create(nullptr, it->second, false, EnumEntranceType::Recommend, ""),
                    {}));
            return;
        }
    }
    LeaveToMainPage();
}

// Reports the month and year of the award, then leaves by the same way as More Puzzles.
void UIGameCompletePart::OnClickAwardPresentation()
{
    if (!Utilities::IsSingleTouch()) return;
    BlockInput(kBlockSeconds);
    if (m_currentMonthlyRecord) {
        KTData::Event::Award_Presentation e;
        e.award_month = m_currentMonthlyRecord->MonthDay.Month();
        e.award_year = m_currentMonthlyRecord->MonthDay.Year();
        KTData::Event::Send(e);
    }
    LeaveToMainPage();
}

// Receives the tap of an open or just unlocked tile. Outside a postcard event, or while another
// picture is already being prepared, it leaves the game with the level form; otherwise it fills
// the temporary level data and generates the picture here.
void UIGameCompletePart::OnEnterLevelAction(std::shared_ptr<LevelData> levelData,
                                            std::shared_ptr<tess::Texture> picture, bool isVideoUnlockLevel)
{
    if (!levelData) return;
    if (!PlayingPostcard() || m_enteringLevelData) {
        GameEntry::Event->Fire(this, ExitGameEventArgs::Create(true,
                                                               OpenSelectLevelFormParam::Create(
                                                                   std::move(picture), levelData, isVideoUnlockLevel,
                                                                   EnumEntranceType::Recommend, ""),
                                                               {}));
        return;
    }
    // The next postcard picture, generated in place on this screen.
    m_bCanCloseByAndroidBack = false;
    // Marks an attempt in progress. Success, giving up and ResetUI each clear it, and
    // OnCheckDownload does nothing without it.
    m_enteringLevelData = levelData;
    if (m_goBlocker) m_goBlocker->SetActive(true);
    SetShown(m_buttonMorePuzzles, false);
    if (m_goLoadingBox) m_goLoadingBox->SetActive(true);
    if (m_loadingProgressImage) m_loadingProgressImage->SetFillAmount(0);

    auto* data = GameEntry::DataManager;
    auto& postcard = *data->CurPostcardEventTempData().PostcardData;
    auto& temp = Temp();
    // Reset comes before the fields are filled, so nothing of the finished level carries over.
    temp.Reset();
    temp.LevelLoadingTime = 0;
    temp.PuzzlePieceCount = postcard.GetPieceCountFromName(levelData->PictureUniqueName);
    temp.EntranceType = EnumEntranceType::Postcard;
    temp.EntranceCategoryName = "Postcard";
    float progress = levelData->Progress();
    if (progress > 0 && progress < 1) {
        temp.PlayingLevelProgress = data->GetLevelProgressInfo(levelData->PictureUniqueName);
        // Progress alone does not make a continued level: its saved record must be found too, or
        // the picture starts afresh.
        temp.IsContinueLevel = temp.PlayingLevelProgress != nullptr;
        // A continued picture keeps the piece count it was started with.
        if (temp.PlayingLevelProgress && temp.PlayingLevelProgress->PuzzlePieceCount > 0)
            temp.PuzzlePieceCount = temp.PlayingLevelProgress->PuzzlePieceCount;
    }
    temp.EnteringLevelName = levelData->PictureUniqueName;
    temp.IsEnteringGame = true;
    temp.PuzzleGenerationProgress = 0;
    temp.IsVideoUnlockLevel = isVideoUnlockLevel;
    temp.EventsLevelName = levelData->PictureUniqueName;
    if (auto& event = data->CurPostcardEventTempData().PostcardEventsData) temp.BannerName = event->Name;
    // As the generation procedure does for every level.
    temp.IsRenderShadow = temp.PuzzlePieceCount >= 144;
    temp.CreatePieceStateList();
    m_fGenerateStartTime = NowMs();

    // The order matters: cancelling the earlier attempt raises the shared flag, which has to be
    // lowered again before the new coroutine starts, or that one would end at its first check.
    CancelInPlaceGeneration();
    m_generationCancellation.emplace();
    m_isCancelDownload = false;
    m_fCurrentFakeProgress = 0;
    GenerateInPlace(levelData, m_generationCancellation->Token()).Detach();
    if (GameEntry::Timer) {
        // One check is pending at a time; a timer from an earlier attempt would judge this one too
        // soon.
        if (m_checkDownloadTimer) m_checkDownloadTimer->Cancel();
        m_checkDownloadTimer =
            GameEntry::Timer->Register(kCheckSeconds, [this] { OnCheckDownload(); }, nullptr, false, true, this);
    }
}

// Fills the bar, waits for a free generator, builds the puzzle, places its pieces and hands the
// level to the owner. Level and token are taken by value, so the coroutine keeps its own copies
// over every wait. After each wait it asks again whether it was cancelled.
tess::Task<> UIGameCompletePart::GenerateInPlace(std::shared_ptr<LevelData> level, tess::CancellationToken token)
{
    // The flag alone would not do: a new attempt lowers it again, while the old attempt's token
    // stays cancelled and still stops the old coroutine.
    auto cancelled = [this, token] { return token.IsCancelled() || m_isCancelDownload; };
    // The token first: a part gone meanwhile is not read.
    while (!cancelled() && m_fCurrentFakeProgress < kFakeTarget) {
        m_fCurrentFakeProgress = std::min(kFakeTarget, m_fCurrentFakeProgress + kFakeTarget / kFakeFrames);
        Temp().PuzzleGenerationProgress = m_fCurrentFakeProgress;
        if (m_loadingProgressImage) m_loadingProgressImage->SetFillAmount(m_fCurrentFakeProgress);
        co_await tess::NextFrame();
    }
    // An attempt given up after its check may still be building on the generator.
    while (!cancelled() && m_bGeneratorBusy) co_await tess::NextFrame();
    if (cancelled()) co_return;
    auto* generator = GameEntry::JigsawPuzzleGenerator;
    if (!generator) co_return;
    int pieces = Temp().PuzzlePieceCount;
    // The grid is square, so the column count is the root: 36 pieces give 6, 144 give 12. A count
    // that is no square is cut down, 40 also giving 6.
    int columns = int(std::sqrt(float(pieces)));
    // From here on the part may disappear during the build, so the callbacks below reach it
    // through a Ref.
    tess::Ref<UIGameCompletePart> self(this);
    bool built = false;
    {
        // However the attempt ends, the next one need not wait for it.
        m_bGeneratorBusy = true;
        // Lowers the busy flag on every way out of the block, exceptions included. Left raised, it
        // would keep all later attempts waiting in the loop above.
        tess::ScopeExit idle([self] {
            if (self) self->m_bGeneratorBusy = false;
        });
        try {
            built = co_await generator->GenerateJigsawPuzzle(
                level->PictureUniqueName, columns, true, [self, token](float p) {
                    // Late progress from an abandoned attempt is dropped, so it cannot overwrite
                    // the progress of a newer one.
                    if (!self || token.IsCancelled() || self->m_isCancelDownload) return;
                    Temp().PuzzleGenerationProgress = p;
                    GameEntry::Event->Fire(self.Get(), UpdateLoadingProgressEventArgs::Create(p, {}));
                });
        } catch (const tess::Error&) {
            built = false;  // a picture or layout that cannot be had: the same as a refusal
        } catch (const std::exception& e) {
            // Any other failure is a refusal too, or the blocker would stay up.
            tess::Log::Exception(e, "UIGameCompletePart");
            built = false;
        }
    }
    // The Ref is tested first, because the second test may read a member of the part.
    if (!self || cancelled()) co_return;
    if (!built) {
        ReturnToIdle(true);  // at once, whatever the progress reached
        co_return;
    }
    auto& temp = Temp();
    temp.PuzzleGenerationProgress = kGenerated;
    // A continued picture gets its pieces back where the saved progress has them; a new one has
    // them shuffled.
    if (temp.IsContinueLevel && temp.PlayingLevelProgress)
        generator->RecoverJigsawPuzzlePieces(temp.PlayingLevelProgress.get());
    else
        generator->RandomJigsawPuzzlePieces(false);
    // Counted from the tap, so the time the bar took to climb by itself is included.
    temp.GenerateElapsedTime = int64_t(NowMs() - m_fGenerateStartTime);
    co_await tess::NextFrame();
    if (cancelled()) co_return;
    GameEntry::DataManager->GameDifficultyCacheInfo().CheckPuzzlePieceCount(pieces);
    // The check and the entering mark are cleared before the owner is called, so the finished
    // attempt cannot be given up afterwards. The call comes last, since the owner may change this
    // part.
    if (m_checkDownloadTimer) m_checkDownloadTimer->Cancel();
    m_checkDownloadTimer.reset();
    m_enteringLevelData.reset();
    if (m_refreshPuzzlePiecesAction) m_refreshPuzzlePiecesAction(level);
}

void UIGameCompletePart::OnUpdateProgress(tess::Object*, tess::GameEventArgs& e)
{
    auto* args = dynamic_cast<UpdateLoadingProgressEventArgs*>(&e);
    if (!args || !m_loadingProgressImage) return;
    if (args->Progress > m_loadingProgressImage->FillAmount()) m_loadingProgressImage->SetFillAmount(args->Progress);
}

// Gives up a generation that is too slow: at 0.85 the attempt ends with a try-later message, at
// 0.92 it may go on. If the attempt has already ended, nothing happens.
void UIGameCompletePart::OnCheckDownload()
{
    m_checkDownloadTimer.reset();
    if (!m_enteringLevelData || !GameEntry::DataManager) return;
    if (Temp().PuzzleGenerationProgress >= kCheckLimit) return;
    ReturnToIdle(true);
}

// Ends an attempt and makes the tiles usable again: the loading box and blocker go, and More
// Puzzles returns. Used both for a refused build and for one that took too long.
void UIGameCompletePart::ReturnToIdle(bool sayTryLater)
{
    if (sayTryLater)
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm,
                                OpenSmallDialogFormParam::Create(kToastSeconds, Loc::Get("TryLater"), false, nullptr));
    if (m_goLoadingBox) m_goLoadingBox->SetActive(false);
    SetShown(m_buttonMorePuzzles, true);
    if (m_goBlocker) m_goBlocker->SetActive(false);
    // A generation given up on stops building, so that a new attempt need not wait long for it.
    if (m_bGeneratorBusy && GameEntry::JigsawPuzzleGenerator)
        GameEntry::JigsawPuzzleGenerator->CancelLoadLevelTextureCancellationToken();
    // Cancelled before the level is cleared, so the coroutine stops at its next check and does not
    // report success for an attempt already given up.
    CancelInPlaceGeneration();
    m_enteringLevelData.reset();
    if (m_checkDownloadTimer) m_checkDownloadTimer->Cancel();
    m_checkDownloadTimer.reset();
}

// Stops the current attempt, if there is one, through both the flag and the token. The source can
// be dropped at once, as the coroutine holds its own token. A second call changes nothing.
void UIGameCompletePart::CancelInPlaceGeneration()
{
    m_isCancelDownload = true;
    if (m_generationCancellation) m_generationCancellation->Cancel();
    m_generationCancellation.reset();
}

// Stops everything the part has under way and hides it; OnDestroy uses it as well.
void UIGameCompletePart::ResetUI()
{
    CancelInPlaceGeneration();
    // Tweens go before timers: the end of a pulse sets a new timer, which could otherwise slip in
    // after the timers were cancelled.
    for (const char* id : {TweenExitID, TweenExitID0, TweenExitID1}) tess::Tween::KillById(id);
    for (auto* timer : {&m_playNextLevelAnimDelayTimer0, &m_playNextLevelAnimDelayTimer1, &m_checkDownloadTimer}) {
        if (*timer) (*timer)->Cancel();
        timer->reset();
    }
    if (m_goLoadingBox) m_goLoadingBox->SetActive(false);
    m_enteringLevelData.reset();
    // During destruction the node may already be gone, so it is tested first.
    if (NodeOrNull()) UIBaseViewPart::Show(false);
}

}  // namespace Tessary2
