// The main page's popups as task behaviours: each decides, at its moments, whether the page shows
// its form, opens it and, as a rule, waits until it has closed so that the next popup follows.
//
//   TaskMain            launch, priority 1: shows nothing; it holds the first place
//   TaskDailyBonus      launch, resume and app resume, priority 1: the daily bonus (2015)
//   TaskRateUs          resume, priority 2: the rate-us form (2009)
//   TaskDailyChallenge  exit (sync) and resume, priority 4: a completed month's trophy (3022)
//   TaskPlayLaterGuide  launch, priority 4: the play-later guide (3023)
//   TaskDailyReward     never created; its rule also serves the main page while the bonus is off
#pragma once

#include "engine/core/DateTime.h"
#include "game/foundation/EnumUIForm.h"
#include "game/shell/popups/TaskManagerComponent.h"

namespace Tessary2 {

class TaskMain final : public BaseTaskBehaviour {
protected:
    void OnStart() override;
};

class TaskDailyBonus final : public BaseTaskBehaviour {
public:
    // Whether the bonus should open by itself now; it reads no task state.
    static bool NeedShowDailyReward();
    void OnNewDay() override;

protected:
    void OnStart() override;

private:
    static bool LibraryShown();
    static bool MainFormVisible();
    tess::Task<> OnLaunchToProcedureMain(tess::CancellationToken token);
    tess::Task<> OnResumeMainPage(tess::CancellationToken token);
    tess::Task<> OnApplicationResume();
};

class TaskRateUs final : public BaseTaskBehaviour {
public:
    static constexpr const char* kRateUsCacheKey = "RateUsCacheKey";
    static constexpr int kMinWins = 5;
    static bool ShouldShowRateUs();

protected:
    void OnStart() override;

private:
    tess::Task<> OnResumeMainPage(tess::CancellationToken token);
};

class TaskDailyChallenge final : public BaseTaskBehaviour {
public:
    static constexpr float kTrophyDelay = 0.5f;  // seconds of game time before the trophy opens
    void OnNewDay() override;
    bool IsExitChallengeLevel() const { return m_bIsExitChallengeLevel; }

protected:
    void OnStart() override;

private:
    void OnProcessExitGameData(const tess::UserData& userData);
    tess::Task<> OnResumeMainPage(tess::CancellationToken token);

    bool m_bIsExitChallengeLevel = false;
    tess::DateTime m_levelDisplayDate;
    bool m_bIsWin = false;
};

class TaskPlayLaterGuide final : public BaseTaskBehaviour {
protected:
    void OnStart() override;

private:
    tess::Task<> OnLaunchToProcedureMain(tess::CancellationToken token);
};

class TaskDailyReward final : public BaseTaskBehaviour {
public:
    // The single daily gift's rule; callable without an instance.
    static bool NeedShowDailyReward();

protected:
    void OnStart() override;

private:
    tess::Task<> OnShow(tess::CancellationToken token, bool libraryOnly);
};

// Opens the form and waits until it has closed; a refused open ends at once.
tess::Task<> OpenFormAndWaitClose(EnumUIForm form, tess::UserData userData);

}  // namespace Tessary2
