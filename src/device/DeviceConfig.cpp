/*
 * Turns the device file's JSON into a DeviceConfig, or throws an error that names the file and the
 * member at fault. Load reads and parses the text, and FromJson walks it with one Reader for each
 * object: On copies a present member over the default, and Done then rejects names that no On call
 * listed. The lambdas write straight into one local config, which is returned only if every check
 * passed, so a caller does not get a half-read one. TestOn and Failure are lookups into the
 * finished config.
 */
#include "device/DeviceConfig.h"

#include "engine/core/Error.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace tess::device {

namespace {

// Reads one object's members by a table, so that an unknown member is named in the error.
class Reader {
public:
    // Keeps a reference to the object, not a copy, so the Json must outlive the Reader. A value
    // that is not an object is refused here, before any lookup; an empty path means the top of the
    // file.
    Reader(const Json& object, std::string origin, std::string path)
        : m_object(object), m_origin(std::move(origin)), m_path(std::move(path))
    {
        if (!object.IsObject()) Fail(m_path.empty() ? "the file" : m_path, "must be an object");
    }

    // Notes the key as known whether or not it is present, then calls `read` at once with the
    // value and its full name. An absent member makes no call, which is how the defaults survive.
    // Because `read` runs before On returns, lambdas may capture locals by reference. Members are
    // handled in the order of the On calls, not of the file, and that order decides which of
    // several errors is reported.
    template <class F> Reader& On(const char* key, F&& read)
    {
        m_known.push_back(key);
        if (auto* v = m_object.Find(key)) read(*v, Name(key));
        return *this;
    }

    // Must come last in the chain: a key whose On call has not yet run would be reported as
    // unknown. It also means a wrong type in a listed member is reported before an unknown name
    // beside it.
    void Done() const
    {
        for (auto& key : m_object.Keys())
            if (std::find(m_known.begin(), m_known.end(), key) == m_known.end())
                Fail(Name(key), "is not a known member (see docs/device-file.md)");
    }

    // Builds the dotted name used in messages: "country" at the top, "ads.banner" when the path is
    // "ads".
    std::string Name(const std::string& key) const { return m_path.empty() ? key : m_path + "." + key; }

    // Does not return, so code after a failed check may rely on what was checked.
    [[noreturn]] void Fail(const std::string& member, const std::string& what) const
    {
        Throw(ErrorKind::Format, "DeviceConfig", fmt::format("device file {}: '{}' {}", m_origin, member, what));
    }

    // The three typed readers convert nothing: a 1 or a "true" is an error here, just as the text
    // "3" is for Number. Callers pass the name along because the value itself does not know where
    // it came from.
    bool Bool(const Json& v, const std::string& name) const
    {
        if (!v.IsBool()) Fail(name, "must be true or false");
        return v.AsBool();
    }
    double Number(const Json& v, const std::string& name) const
    {
        if (!v.IsNumber()) Fail(name, "must be a number");
        return v.AsDouble();
    }
    std::string String(const Json& v, const std::string& name) const
    {
        if (!v.IsString()) Fail(name, "must be a text");
        return v.AsString();
    }
    // Lets CheckAnswer open a nested Reader whose messages name the same file.
    const std::string& Origin() const { return m_origin; }

private:
    const Json& m_object;
    std::string m_origin;
    std::string m_path;
    std::vector<std::string> m_known;
};

// An answer is a plain value, or an object of "value" or "values" (given in turn, the last one
// staying), "after" (seconds before it is given) and "never".
void CheckAnswer(const Json& answer, const std::string& name, const Reader& r)
{
    // A plain value of whatever type is accepted as it stands; only the object form has rules.
    if (!answer.IsObject()) return;
    Reader a(answer, r.Origin(), name);
    // Set by "value" and tested by "values". The table runs "value" first whatever the file's
    // order, so one test is enough to catch both being present.
    bool given = false;
    a.On("value", [&](const Json&, const std::string&) { given = true; })
        .On("values",
            [&](const Json& x, const std::string& m) {
                // An empty array is refused because the last entry is the one that stays, and
                // there would be none.
                if (!x.IsArray() || x.Size() == 0) a.Fail(m, "must be an array of at least one answer");
                if (given) a.Fail(name, "takes \"value\" or \"values\", not both");
                given = true;
            })
        .On("after",
            [&](const Json& x, const std::string& m) {
                if (a.Number(x, m) < 0) a.Fail(m, "must be at least 0 seconds");
            })
        .On("never", [&](const Json& x, const std::string& m) { a.Bool(x, m); })
        .Done();
    // Tests presence, not the value: {"never": false, "after": 2} is refused too. It runs after
    // Done, so both members already have the right type.
    if (answer.Contains("never") && answer.Contains("after")) a.Fail(name, "takes \"after\" or \"never\", not both");
}

}  // namespace

DeviceConfig DeviceConfig::Load(const std::string& path)
{
    // Without a path no file is touched, and the origin keeps its default text, "(no device
    // file)".
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) Throw(ErrorKind::FileNotFound, "DeviceConfig", fmt::format("device file {} cannot be read", path));
    std::stringstream text;
    text << in.rdbuf();
    Json json;
    // The parser's error is thrown again with the path in it. FromJson stays outside the try,
    // since its own errors already name the file and would otherwise be reported as invalid JSON.
    try {
        json = Json::Parse(text.str(), "DeviceConfig");
    } catch (const Error& e) {
        Throw(ErrorKind::Format, "DeviceConfig",
              fmt::format("device file {} is not valid JSON: {}", path, e.Message()));
    }
    return FromJson(json, path);
}

DeviceConfig DeviceConfig::FromJson(const Json& json, const std::string& origin)
{
    // Starts from the defaults in the struct, so each lambda below only has to handle a member
    // that is present.
    DeviceConfig c;
    Reader r(json, origin, "");
    r.On("remoteSettings",
         [&](const Json& v, const std::string& n) {
             // The container alone is checked; the values inside are kept as given.
             if (!v.IsObject()) r.Fail(n, "must be an object of key to value");
             c.remoteSettings = v;
         })
        .On("abTemplates",
            [&](const Json& v, const std::string& n) {
                if (!v.IsArray()) r.Fail(n, "must be an array");
                c.abTemplates = v;
            })
        .On("testSwitches",
            [&](const Json& v, const std::string& n) {
                if (!v.IsObject()) r.Fail(n, "must be an object of switch to true or false");
                // Each switch is checked under its own name, such as "testSwitches.test", so the
                // error points at the entry and not at the whole object.
                v.ForEachMember(
                    [&](const std::string& k, const Json& on) { c.testSwitches[k] = r.Bool(on, n + "." + k); });
            })
        .On("country",
            [&](const Json& v, const std::string& n) {
                c.country = r.String(v, n);
                // Makes "de" into "DE". The cast to unsigned char is needed because toupper is
                // undefined for the negative values that a plain char may hold.
                for (auto& ch : c.country) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            })
        .On("organic", [&](const Json& v, const std::string& n) { c.organic = r.Bool(v, n); })
        .On("attributionNetwork", [&](const Json& v, const std::string& n) { c.attributionNetwork = r.String(v, n); })
        .On("consentNeeded", [&](const Json& v, const std::string& n) { c.consentNeeded = r.Bool(v, n); })
        .On("screen",
            [&](const Json& v, const std::string& n) {
                // Nested objects get their own Reader with the section's name as path, so their
                // unknown members are caught and named as "screen.x", not "x".
                Reader s(v, origin, n);
                s.On("width", [&](const Json& x, const std::string& m) { c.screen.x = float(s.Number(x, m)); })
                    .On("height", [&](const Json& x, const std::string& m) { c.screen.y = float(s.Number(x, m)); })
                    .On("safeTop", [&](const Json& x, const std::string& m) { c.safeArea.top = float(s.Number(x, m)); })
                    .On("safeBottom",
                        [&](const Json& x, const std::string& m) { c.safeArea.bottom = float(s.Number(x, m)); })
                    .On("lowEnd", [&](const Json& x, const std::string& m) { c.lowEnd = s.Bool(x, m); })
                    .Done();
                // Checked after both sides are read, because either may be left at its default: a
                // width of 400 alone gives 400 by 1920 and passes, while a width of 300 alone
                // fails.
                if (c.screen.x < 320 || c.screen.y < 320) s.Fail(n, "width and height must be at least 320");
            })
        .On("ads",
            [&](const Json& v, const std::string& n) {
                Reader a(v, origin, n);
                a.On("rewarded", [&](const Json& x, const std::string& m) { c.ads.rewarded = a.Bool(x, m); })
                    .On("interstitial", [&](const Json& x, const std::string& m) { c.ads.interstitial = a.Bool(x, m); })
                    .On("banner", [&](const Json& x, const std::string& m) { c.ads.banner = a.Bool(x, m); })
                    .On("bannerHeight",
                        [&](const Json& x, const std::string& m) { c.ads.bannerHeight = float(a.Number(x, m)); })
                    .On("videoSeconds",
                        [&](const Json& x, const std::string& m) { c.ads.videoSeconds = float(a.Number(x, m)); })
                    .Done();
            })
        .On("store",
            [&](const Json& v, const std::string& n) {
                Reader s(v, origin, n);
                s.On("supported", [&](const Json& x, const std::string& m) { c.storeSupported = s.Bool(x, m); })
                    .On("products",
                        [&](const Json& x, const std::string& m) {
                            if (!x.IsArray()) s.Fail(m, "must be an array");
                            for (size_t i = 0; i < x.Size(); ++i) {
                                // The index goes into the name, so a mistake in the second product
                                // reads "store.products[1].price".
                                std::string path = fmt::format("{}[{}]", m, i);
                                Reader p(x[i], origin, path);
                                StoreProduct product;
                                p.On("id", [&](const Json& y, const std::string& k) { product.id = p.String(y, k); })
                                    .On("price",
                                        [&](const Json& y, const std::string& k) { product.price = p.String(y, k); })
                                    .On("micros",
                                        [&](const Json& y, const std::string& k) {
                                            // Read as a double and cut to a whole number. Doubles
                                            // hold whole numbers exactly up to 2 to the power 53,
                                            // so an amount such as 1990000 arrives unchanged.
                                            product.micros = static_cast<int64_t>(p.Number(y, k));
                                        })
                                    .On("currency",
                                        [&](const Json& y, const std::string& k) { product.currency = p.String(y, k); })
                                    .On("noAds",
                                        [&](const Json& y, const std::string& k) { product.noAds = p.Bool(y, k); })
                                    .Done();
                                // The one required member. An id given as empty text counts as
                                // missing, while the other members keep the defaults of
                                // StoreProduct.
                                if (product.id.empty()) p.Fail(path + ".id", "is required");
                                // File order is kept, and two products with the same id both stay
                                // in the list.
                                c.products.push_back(product);
                            }
                        })
                    .Done();
            })
        .On("profile",
            [&](const Json& v, const std::string& n) {
                Reader p(v, origin, n);
                p.On("name", [&](const Json& x, const std::string& m) { c.profileName = p.String(x, m); })
                    .On("id", [&](const Json& x, const std::string& m) { c.profileId = p.String(x, m); })
                    .Done();
            })
        .On("folders",
            [&](const Json& v, const std::string& n) {
                Reader f(v, origin, n);
                f.On("cloud", [&](const Json& x, const std::string& m) { c.cloudFolder = f.String(x, m); })
                    .On("pictures", [&](const Json& x, const std::string& m) { c.picturesFolder = f.String(x, m); })
                    .Done();
            })
        .On("failures",
            [&](const Json& v, const std::string& n) {
                if (!v.IsObject()) r.Fail(n, "must be an object of failure name to code or true");
                v.ForEachMember([&](const std::string& k, const Json& x) {
                    // Failure later calls AsInt on whatever is not a bool, so other types have to
                    // be stopped here.
                    if (!x.IsBool() && !x.IsInt()) r.Fail(n + "." + k, "must be a whole number or true or false");
                });
                c.failures = v;
            })
        .On("callLog", [&](const Json& v, const std::string& n) { c.callLog = r.Bool(v, n); })
        .On("daysInstalled",
            [&](const Json& v, const std::string& n) {
                double d = r.Number(v, n);
                // Tested before the fraction is cut off: 0.9 is refused, and 1.9 becomes 1.
                if (d < 1) r.Fail(n, "must be at least 1");
                c.daysInstalled = static_cast<int>(d);
            })
        .On("answers",
            [&](const Json& v, const std::string& n) {
                if (!v.IsObject()) r.Fail(n, "must be an object of class to its methods' answers");
                // Two levels are walked, class and then method, only to check the shape; a bad
                // entry is named like "answers.Class.method". The whole object is then stored as
                // it was read.
                v.ForEachMember([&](const std::string& cls, const Json& methods) {
                    std::string path = n + "." + cls;
                    if (!methods.IsObject()) r.Fail(path, "must be an object of method to answer");
                    methods.ForEachMember([&](const std::string& method, const Json& answer) {
                        CheckAnswer(answer, path + "." + method, r);
                    });
                });
                c.answers = v;
            })
        .Done();
    // Kept so that later messages can say which file the settings came from.
    c.origin = origin;
    return c;
}

bool DeviceConfig::TestOn(const std::string& key) const
{
    // Uses find, since the map's operator[] would add the missing key and cannot be called on a
    // const object. An unlisted key and one set to false both give false.
    auto it = testSwitches.find(key);
    return it != testSwitches.end() && it->second;
}

std::optional<int> DeviceConfig::Failure(const std::string& name) const
{
    auto* v = failures.Find(name);
    if (!v) return std::nullopt;
    // `true` stands for code 1, and `false` counts as not listed. A number is returned as it is,
    // so a listed 0 gives an optional holding 0: callers have to test whether there is a value,
    // not whether it is nonzero.
    if (v->IsBool()) return v->AsBool() ? std::optional<int>(1) : std::nullopt;
    return v->AsInt();
}

}  // namespace tess::device
