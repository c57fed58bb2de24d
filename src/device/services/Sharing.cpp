// Sharing, the album, permissions and the review flow on the desktop. A shared or saved picture
// is copied under a new name into the user's pictures folder; the share sheet and the permission
// prompt are screens that cover the game. There is no review flow, so the game falls back to the
// store page.
#include "device/Device.h"
#include "device/services/Services.h"
#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"

#include <cstdlib>
#include <filesystem>

namespace tess::device {

namespace {
constexpr const char* kBridge = "com.quenzel.velmo.template.KWJni";
constexpr const char* kShare = "com.quenzel.velmo.template.NimboShare";
constexpr const char* kPermissions = "com.nimbo.velmo.Permissions";
constexpr const char* kReview = "com.velmo.googlereview.IVelmoReviewManager";
constexpr float kShareSeconds = 1;

namespace fs = std::filesystem;
using Kind = DesktopDevice::ScreenKind;

// The configured folder wins, then XDG_PICTURES_DIR, then Pictures under HOME. A variable that is
// set but empty counts as unset, and without HOME the result is relative to the working directory.
fs::path PicturesFolder(const DesktopDevice& d)
{
    if (!d.Config().picturesFolder.empty()) return d.Config().picturesFolder;
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / "Pictures";
}

// Either failure denies access. The "deniedForever" one is also read alone, by
// "shouldRequestPermission".
bool Denied(const DesktopDevice& d)
{
    return d.Config().Failure("album.denied").has_value() || d.Config().Failure("album.deniedForever").has_value();
}

// Copies `source` into the pictures folder under a name of its own; the new path.
fs::path SaveCopy(DesktopDevice& d, const std::string& source)
{
    // Thrown before anything touches the disk, so a simulated full album leaves neither a new
    // folder nor a partial file.
    if (d.Config().Failure("album.full"))
        Throw(ErrorKind::IO, "DesktopDevice.Album", "no space left on the device for " + source);
    fs::path from(source);
    fs::path folder = PicturesFolder(d);
    File::CreateDirectories(folder);
    std::string stem = "Tessary-" + DateTime::Now().ToString("yyyyMMdd-HHmmss");
    fs::path to = folder / (stem + from.extension().string());
    // The stem is only exact to the second, so a second copy within it needs a number: stem.png,
    // then stem-2.png, then stem-3.png.
    for (int n = 2; fs::exists(to); ++n) to = folder / fmt::format("{}-{}{}", stem, n, from.extension().string());
    File::Copy(from, to, 0644);
    Log::Info("device: saved a copy of {} as {}", source, to.string());
    return to;
}

// One handler for three rows. It reads only the first argument, so the second one of
// "shareVideoViaAlbum" has no effect, and an empty path saves nothing.
RowHandler SaveToAlbum()
{
    return [](DesktopDevice& dev, const NativeArgs& a) {
        if (!a[0].AsText().empty()) SaveCopy(dev, a[0].AsText());
        return NativeValue();
    };
}

// The flag turns true only if the card plays through to a true result. A screen that goes away
// earlier leaves it at false, which is then the answer the game gets.
Task<> ShareCard(DesktopDevice* d, std::shared_ptr<bool> completed)
{
    *completed = co_await d->PlayCard(Kind::Share, kShareSeconds);
}
}  // namespace

void AddSharing(DesktopDevice& d)
{
    d.Add(kShare, "shareViaOS", 3, [](DesktopDevice& dev, const NativeArgs& a) {
        if (!a[2].AsText().empty()) SaveCopy(dev, a[2].AsText());
        // Both callbacks run after this handler has returned, so they hold the device pointer and
        // a share of the flag by value, never a reference to the locals or the arguments.
        DesktopDevice* device = &dev;
        auto completed = std::make_shared<bool>(false);
        dev.ShowScreen(
            Kind::Share, [device, completed] { return ShareCard(device, completed); },
            [device, completed] { device->Answer("onNimboShareResult", *completed ? "true" : "false"); });
        return NativeValue();
    });
    d.AddSilent(kShare, "shareViaAlbum", 1, SaveToAlbum());
    d.AddSilent(kShare, "shareVideoViaAlbum", 2, SaveToAlbum());
    d.AddSilent(kBridge, "saveToAlbumWithFile", 1, SaveToAlbum());

    auto has = [](DesktopDevice& dev, const NativeArgs&) { return NativeValue(!Denied(dev)); };
    d.Add(kPermissions, "hasPermission", 1, has);
    d.Add(kBridge, "hasPermission", 1, has);
    // Only a permanent denial turns this false. A plain "album.denied" still gives true, and so
    // does access that is already granted.
    d.Add(kPermissions, "shouldRequestPermission", 1, [](DesktopDevice& dev, const NativeArgs&) {
        return NativeValue(!dev.Config().Failure("album.deniedForever").has_value());
    });
    d.Add(kPermissions, "requestPermissions", 1, [](DesktopDevice& dev, const NativeArgs& a) {
        DesktopDevice* device = &dev;
        std::string name = a[0].AsText();
        // The outcome is worked out when the prompt answers, not when it opens. The result maps
        // the requested name to 0 for granted or -1 for denied, as Android's permission results
        // do.
        dev.ShowScreen(Kind::Permission, {}, [device, name] {
            Json result = Json::Object();
            result[name] = Denied(*device) ? -1 : 0;
            device->Answer("onRequestPermissionsResult", result.Dump());
        });
        return NativeValue();
    });
    d.AddSilent(kPermissions, "goSettings", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.ShowScreen(Kind::Settings, {});
        return NativeValue();
    });

    // Answers from within the call itself, so the game's result handling must be ready before it
    // makes the call.
    d.Add(kReview, "openGoogleReview", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.Answer("onGoogleReviewShowResult", "0");
        return NativeValue();
    });
    d.Add(kReview, "loadGoogleReview", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.Answer("onGoogleReviewLoadResult", "");
        return NativeValue();
    });
    d.Add(kReview, "startGoogleReview", 0, [](DesktopDevice& dev, const NativeArgs&) {
        dev.Answer("onGoogleReviewShowResult", "0");
        return NativeValue();
    });
}

}  // namespace tess::device
