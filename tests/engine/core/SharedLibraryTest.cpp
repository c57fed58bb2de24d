/*
 * Opens zlib at run time and compares its version text with that of the zlib linked into the test.
 * Absence is reported in two ways: the SharedLibrary constructor and Function throw a NotSupported
 * Error naming what is missing, while Loaded and Find give back an empty result.
 */
#include "engine/core/SharedLibrary.h"
#include "engine/core/Error.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace tess;

TEST(SharedLibrary, OpensALibraryOnDemandAndNamesWhatIsMissing)
{
    struct Zlib {
        // Members initialise in declaration order, so the library is open before the member below
        // uses it.
        SharedLibrary library{"libz.so.1"};
        TESS_LIBRARY_FUNCTION(library, zlibVersion);
    } opened;
    EXPECT_STREQ(opened.zlibVersion(), ::zlibVersion());
    const SharedLibrary& z = opened.library;

    try {
        z.Function<void()>("no_such_function");
        FAIL() << "a missing function was found";
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::NotSupported);
        EXPECT_NE(e.Message().find("libz.so.1 has no no_such_function"), std::string::npos) << e.Message();
    }
    try {
        SharedLibrary missing("libtessary-none.so.7");
        FAIL() << "a missing library was opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::NotSupported);
        EXPECT_NE(e.Message().find("cannot open libtessary-none.so.7"), std::string::npos) << e.Message();
    }
}

TEST(SharedLibrary, LooksIntoALibraryTheProcessHasLoadedWithoutLoadingOne)
{
    // The test links zlib itself.
    auto z = SharedLibrary::Loaded("libz.so.1");
    // An assertion rather than an expectation, as z is dereferenced next.
    ASSERT_TRUE(z);
    auto* version = z->Find<const char*()>("zlibVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), ::zlibVersion());
    EXPECT_EQ(z->Find<void()>("no_such_function"), nullptr);
    EXPECT_FALSE(SharedLibrary::Loaded("libtessary-none.so.7"));
}
