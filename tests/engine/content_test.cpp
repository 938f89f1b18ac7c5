// Content bundles: the file format (round trip, every kind of damage refused), the shipped bundles,
// and the asynchronous loader (completion at a frame start, failures, downloads).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/ContentBundle.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Engine.h"
#include "engine/routines/Routine.h"

namespace fs = std::filesystem;
using engine::ContentBundle;
using engine::ContentLoader;

namespace {

// Stick_A's text tries the property rules: a comment line, blanks around the equals sign, a value
// that itself holds a #, a line that is no property, and a repeated key. Binary needs its explicit
// length, as a string built from the bare literal would stop at the leading NUL; the 20 bytes
// count the literal's closing NUL too. Its payload also holds a line shaped like the checksum
// line, so a reader that searched for the first such line would stop too early.
const std::vector<ContentBundle::AssetSource> kAssets = {
    {"Stick_A", "model", "# a comment\nheight = 1.80 \ncolor.body=#112233\nnot a property\nheight=1.90\n"},
    {"Empty", "palette", ""},
    {"Binary", "blob", std::string("\0\n\xff\ncrc32 00000000\n", 20)},
};

// Each parent_path() drops one last component, so /a/tests/data becomes /a and the result is
// /a/data. A trailing slash on STICK_LEGION_TEST_DATA would use up one of the two steps.
fs::path sourceDataFolder() { return fs::path(STICK_LEGION_TEST_DATA).parent_path().parent_path() / "data"; }

// Signs a handmade body with a checksum that matches it, so that parsing gets past that check and
// fails on the fault placed in the body. The body has to end with a newline, or the checksum would
// not start a line of its own.
std::string withChecksum(const std::string& body) {
    // Eight hex digits, zero-padded by %08x, and the closing NUL.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", engine::crc32(body));
    return body + "crc32 " + hex + "\n";
}

// A folder of its own for one test, removed with its contents when the test ends. The tests
// declare it before the engine, so it is destroyed after the engine and its loader, and no file
// vanishes while they still exist.
class TempFolder {
public:
    TempFolder() {
        std::random_device device;
        // The random number keeps test processes that run side by side out of each other's
        // folders.
        path_ = fs::temp_directory_path() / ("stick-legion-content-" + std::to_string(device()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload with an error code does not throw. An exception leaving a destructor would
        // end the whole test program, where a leftover folder does little harm.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file, so a loader can read it as soon as the path is returned. Binary mode keeps
        // newlines as they are; a translated one would break the lengths and the checksum.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return path_ / name;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Records the frame in which the routine sees the request done.
engine::Routine noteWhenDone(std::shared_ptr<engine::BundleRequest> request, engine::Engine& engine, std::int64_t& at) {
    // A raw pointer can be destroyed twice without effect, where a captured shared_ptr would give
    // up its reference twice. The request parameter is held by value in the coroutine's frame and
    // keeps the pointer valid during the wait. The engine and the result are references, so the
    // caller has to keep both alive until the routine ends.
    engine::BundleRequest* pending = request.get();  // GCC 12 destroys a co_await's lambda twice
    co_await engine::waitUntilTrue([pending] { return pending->isDone(); });
    at = engine.time().frameCount();
}

}  // namespace

// The first value is the well-known check value of CRC-32 for the digits 1 to 9. The last line
// feeds the same digits in two parts, passing the result of the first part as the start of the
// second, and has to reach the same value.
TEST(ContentBundle, Crc32IsTheZlibChecksum) {
    EXPECT_EQ(engine::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(engine::crc32(""), 0u);
    EXPECT_EQ(engine::crc32("6789", engine::crc32("12345")), 0xCBF43926u) << "continues a running checksum";
}

TEST(ContentBundle, SerializedBundlesReadBackWithEveryAssetInFileOrder) {
    const std::string bytes = ContentBundle::serialize("test_bundle", kAssets);
    std::string error;
    const auto bundle = ContentBundle::parse(bytes, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->name(), "test_bundle");
    // The order is that of kAssets; sorted by name, Binary would come first.
    EXPECT_EQ(bundle->assetNames(), (std::vector<std::string>{"Stick_A", "Empty", "Binary"}));
    for (const auto& source : kAssets) {
        const auto asset = bundle->asset(source.name);
        ASSERT_TRUE(asset) << source.name;
        EXPECT_EQ(asset->type(), source.type);
        EXPECT_EQ(asset->data(), source.data) << "payloads are raw bytes, newlines and NULs included";
    }
    EXPECT_FALSE(bundle->asset("stick_a")) << "names are case-sensitive";
    EXPECT_FALSE(bundle->contains("Missing"));

    // The later height wins, 1.90 over 1.80, and the blanks around key and value are gone. The
    // comment line and the line without an equals sign leave no entry, while the # inside the
    // colour stays.
    const auto properties = bundle->asset("Stick_A")->properties();
    EXPECT_EQ(properties, (std::map<std::string, std::string>{{"height", "1.90"}, {"color.body", "#112233"}}));
}

// Fields in the file are parted by single spaces and ended by newlines, so an empty name or type,
// or one with a space, could not be read back. Two assets may not share a name even when their
// types differ, since assets are looked up by name alone.
TEST(ContentBundle, SerializeRefusesNamesTheFormatCannotHold) {
    for (const auto& [name, assets] : std::vector<std::pair<std::string, std::vector<ContentBundle::AssetSource>>>{
             {"", {}},
             {"two words", {}},
             {"ok", {{"has space", "model", ""}}},
             {"ok", {{"A", "", ""}}},
             {"ok", {{"A", "model", ""}, {"A", "palette", ""}}},
             {"ok", {{std::string(129, 'x'), "model", ""}}},
         }) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ContentBundle::serialize(name, assets), std::invalid_argument);
    }
}

TEST(ContentBundle, DamagedBytesAreRefusedWithAReason) {
    const std::string good = ContentBundle::serialize("b", kAssets);
    // A correct start for the handmade cases, so that each one goes wrong in the lines it adds
    // after it.
    const std::string header = std::string(ContentBundle::kMagic) + " 1\nname b\n";
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The first cases damage a good file's end: its last 9 bytes are the eight checksum digits and
    // the newline. rfind is needed there because the Binary payload holds an earlier crc32 line.
    // The cases from "not a bundle" on carry a matching checksum, so the reason has to come from a
    // later check. In "no newline after payload" the length 2 takes "ab" and finds "c" where the
    // newline belongs; in "payload cut short" 50 bytes are announced and fewer follow.
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"no checksum line", good.substr(0, good.rfind("crc32")), "checksum line"},
        {"cut in the checksum", good.substr(0, good.size() - 3), "checksum line"},
        {"wrong checksum", good.substr(0, good.size() - 9) + "00000000\n", "checksum mismatch"},
        {"bytes after the checksum", good + "x\n", "checksum line"},
        {"not a bundle", withChecksum("PNG 1\nname b\nassets 0\n"), "not a content bundle"},
        {"later version", withChecksum(std::string(ContentBundle::kMagic) + " 2\nname b\nassets 0\n"), "version"},
        {"no name line", withChecksum(std::string(ContentBundle::kMagic) + " 1\nassets 0\n"), "\"name\""},
        {"bad count", withChecksum(header + "assets -1\n"), "asset count"},
        {"huge count", withChecksum(header + "assets 99999999\n"), "asset count"},
        {"missing asset", withChecksum(header + "assets 1\n"), "asset"},
        {"bad length", withChecksum(header + "assets 1\nasset A model x\nx\n"), "length"},
        {"payload cut short", withChecksum(header + "assets 1\nasset A model 50\nshort\n"), "cut short"},
        {"no newline after payload", withChecksum(header + "assets 1\nasset A model 2\nabc\n"), "cut short"},
        {"repeated name", withChecksum(header + "assets 2\nasset A model 0\n\nasset A model 0\n\n"), "twice"},
        {"extra bytes", withChecksum(header + "assets 0\nleftover\n"), "unexpected bytes"},
        {"double space", withChecksum(header + "assets 1\nasset  A model 0\n\n"), "\"asset\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ContentBundle::parse(c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(ContentBundle::parse(c.bytes)) << "no error text wanted: still refused";
    }
}

// XOR with 0x20 changes one bit, which a CRC-32 detects anywhere in the body. In the checksum line
// the same flip turns a letter digit such as a into A, so an upper-case digit has to be refused as
// well. The cuts run from the empty string to a file that lacks just its last newline.
TEST(ContentBundle, AnySingleFlippedByteOrTruncationIsCaught) {
    const std::string good = ContentBundle::serialize("b", kAssets);
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_FALSE(ContentBundle::parse(damaged)) << "flipped byte " << at;
        EXPECT_FALSE(ContentBundle::parse(good.substr(0, at))) << "cut at " << at;
    }
}

TEST(ContentBundle, UnloadingDropsTheAssetsAndWithAllObjectsEmptiesThoseHandedOut) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        auto bundle = ContentBundle::parse(ContentBundle::serialize("b", kAssets));
        ASSERT_TRUE(bundle);
        // Taken before unloading, because the bundle hands out nothing afterwards. With all false
        // this asset keeps its data; with all true it loses the data but still knows its name.
        const auto held = bundle->asset("Stick_A");
        bundle->unload(all);
        EXPECT_FALSE(bundle->isLoaded());
        EXPECT_FALSE(bundle->asset("Stick_A"));
        EXPECT_TRUE(bundle->assetNames().empty());
        EXPECT_EQ(held->isLoaded(), !all);
        EXPECT_EQ(held->data().empty(), all);
        EXPECT_EQ(held->name(), "Stick_A");
    }
}

TEST(ContentBundle, ShippedBundlesHoldTheGamesAssets) {
    const fs::path folder = sourceDataFolder() / "AssetBundles" / "Android";
    std::string error;
    const auto common = ContentBundle::loadFile(folder / "common", &error);
    ASSERT_TRUE(common) << error;
    EXPECT_EQ(common->name(), "common");
    EXPECT_GT(common->assetCount(), 0u);

    const auto stage1 = ContentBundle::loadFile(folder / "stage1_enemies", &error);
    ASSERT_TRUE(stage1) << error;
    // Pins the order as well as the names, so adding or moving an asset in the shipped bundle
    // means changing this list.
    EXPECT_EQ(stage1->assetNames(), (std::vector<std::string>{"TZ_M_Civ_01", "TZ_Police_05", "TZ_F_Civ_14",
                                                              "TZ_M_Civ_04", "zombie_snapper_baked_animations"}));
    for (const char* model : {"TZ_M_Civ_01", "TZ_Police_05", "TZ_F_Civ_14", "TZ_M_Civ_04"}) {
        SCOPED_TRACE(model);
        const auto properties = stage1->asset(model)->properties();
        EXPECT_EQ(properties.at("kind"), "stick-figure");
        for (const char* limb : {"height", "torso", "arm.upper", "arm.lower", "leg.upper", "leg.lower"}) {
            // at() throws for a missing key, which fails the test just as a length of zero does.
            EXPECT_GT(std::stof(properties.at(limb)), 0.0f) << limb;
        }
    }
    const auto clips = stage1->asset("zombie_snapper_baked_animations")->properties();
    EXPECT_EQ(clips.at("kind"), "baked-animations");
    EXPECT_NE(clips.at("clip.attack.events").find("Hit@"), std::string::npos);
}

TEST(ContentBundle, MissingFilesAreReportedNotThrown) {
    std::string error;
    EXPECT_FALSE(ContentBundle::loadFile("/nonexistent/bundle", &error));
    EXPECT_NE(error.find("no bundle file"), std::string::npos) << error;
    // The path exists here but is a folder, so checking for existence alone would not be enough.
    EXPECT_FALSE(ContentBundle::loadFile(fs::temp_directory_path(), &error)) << "a folder is no bundle";
}

TEST(Hash128, ParsesLeadingHexDigits) {
    struct Case {
        const char* text;
        std::uint64_t high, low;
    };
    // Reading stops at the first character that is no hex digit, and the digits fill the number
    // from its low end: "1F-rest" gives 0x1f. Upper and lower case count alike. The last row has
    // more than 32 digits; the first 32 fill both halves and the rest is dropped.
    for (const Case& c : std::vector<Case>{
             {"", 0, 0},
             {"zz", 0, 0},
             {"1f", 0, 0x1f},
             {"1F-rest", 0, 0x1f},
             {"0123456789abcdef0123456789ABCDEF", 0x0123456789abcdefULL, 0x0123456789abcdefULL},
             {"ffffffffffffffff00000000000000001", 0xffffffffffffffffULL, 0},
         }) {
        SCOPED_TRACE(c.text);
        const auto hash = engine::Hash128::parse(c.text);
        EXPECT_EQ(hash.high, c.high);
        EXPECT_EQ(hash.low, c.low);
    }
    EXPECT_EQ(engine::Hash128::parse("abc").toString(), "00000000000000000000000000000abc");
    EXPECT_FALSE(engine::Hash128::parse("").isValid());
}

TEST(ContentLoader, ARequestIsDoneAtTheStartOfTheNextFrame) {
    TempFolder temp;
    const fs::path file = temp.write("good", ContentBundle::serialize("good", kAssets));
    engine::Engine engine;
    auto& loader = engine.system<ContentLoader>();
    engine.step();

    auto request = loader.loadAsync(file);
    // Holds even if the worker has already read the file, since a request turns done at a frame
    // start and no step has run since it was issued.
    EXPECT_FALSE(request->isDone());
    EXPECT_FALSE(request->bundle());
    EXPECT_EQ(loader.pendingCount(), 1u);

    // A routine waiting for it sees it done in the very next frame.
    std::int64_t seenAt = -1;
    engine.scheduler().run(noteWhenDone(request, engine, seenAt));
    const std::int64_t issued = engine.time().frameCount();
    engine.step();
    EXPECT_TRUE(request->isDone());
    // The routine starts before the step and waits. Seeing the request done in frame issued + 1
    // shows that the loader completes requests before that frame's waiting routines are checked;
    // the other order would give one frame more.
    EXPECT_EQ(seenAt, issued + 1);
    ASSERT_TRUE(request->bundle());
    EXPECT_EQ(request->bundle()->name(), "good");
    EXPECT_TRUE(request->error().empty());
    EXPECT_EQ(loader.pendingCount(), 0u);

    // Disposing gives up the bundle, but the request stays done, so code waiting for it does not
    // wait for ever.
    request->dispose();
    EXPECT_TRUE(request->isDone());
    EXPECT_FALSE(request->bundle());
}

TEST(ContentLoader, MissingOrDamagedFilesFinishWithoutABundle) {
    TempFolder temp;
    std::string damaged = ContentBundle::serialize("d", kAssets);
    // This byte lies in the body, well ahead of the checksum line, and no asset holds an
    // exclamation mark, so the stored checksum no longer matches.
    damaged[40] = '!';
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {temp.path() / "absent", "no bundle file"},
        {temp.write("damaged", damaged), "checksum"},
        {temp.write("text", "hello\n"), "checksum line"},
        {temp.path(), "no bundle file"},
    };
    engine::Engine engine;
    auto& loader = engine.system<ContentLoader>();
    std::vector<std::shared_ptr<engine::BundleRequest>> requests;
    for (const auto& [file, reason] : cases) requests.push_back(loader.loadAsync(file));
    // One step has to finish the four requests together; requests[i] belongs to cases[i].
    engine.step();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first.string());
        ASSERT_TRUE(requests[i]->isDone());
        EXPECT_FALSE(requests[i]->bundle());
        EXPECT_NE(requests[i]->error().find(cases[i].second), std::string::npos) << requests[i]->error();
    }
}

TEST(ContentLoader, WhenReadyCompletionNeverWaitsButFinishes) {
    TempFolder temp;
    const fs::path file = temp.write("good", ContentBundle::serialize("good", kAssets));
    engine::Engine engine;
    auto& loader = engine.system<ContentLoader>();
    loader.setCompletion(ContentLoader::Completion::WhenReady);
    auto request = loader.loadAsync(file);
    // In this mode a frame does not wait for the worker, so the frame of completion cannot be
    // foretold and the test polls for it.
    const bool done = engine.runUntil(
        [&] {
            if (request->isDone()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the worker run
            return false;
        },
        20000);
    EXPECT_TRUE(done);
    EXPECT_TRUE(request->bundle());
}

TEST(ContentLoader, DownloadsReadLocalAddressesAndFailOnTheNetwork) {
    TempFolder temp;
    const std::string bytes = ContentBundle::serialize("remote", kAssets);
    const fs::path file = temp.write("remote", bytes);
    struct Case {
        std::string url;
        std::uint32_t crc;
        bool loads;
        const char* reason;
    };
    // A crc of 0 asks for no check, as the first three rows show. Another value is compared with
    // the checksum of the whole file, its own crc32 line included, which differs from the one
    // written in that line. The scheme may be in capitals, localhost may stand as the host, and a
    // plain path works without a scheme.
    const std::vector<Case> cases = {
        {"file://" + file.string(), 0, true, ""},
        {"FILE://localhost" + file.string(), 0, true, ""},
        {file.string(), 0, true, ""},
        {"file://" + file.string(), engine::crc32(bytes), true, ""},
        {"file://" + file.string(), 12345, false, "CRC mismatch"},
        {"https://cdn.example.com/bundles/remote", 0, false, "Cannot connect"},
        {"http://cdn.example.com/bundles/remote", 0, false, "Cannot connect"},
        {"ftp://example.com/remote", 0, false, "unsupported"},
        {"file://relative/path", 0, false, "absolute"},
        {"", 0, false, "empty"},
    };
    engine::Engine engine;
    auto& loader = engine.system<ContentLoader>();
    EXPECT_TRUE(loader.isCacheReady());
    std::vector<std::shared_ptr<engine::BundleRequest>> requests;
    for (const Case& c : cases) requests.push_back(loader.downloadAsync(c.url, engine::Hash128::parse("a1b2"), c.crc));
    EXPECT_FALSE(requests.back()->isDone()) << "even an immediate failure is reported at the next frame";
    engine.step();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(requests[i]->isDone());
        EXPECT_EQ(requests[i]->bundle() != nullptr, cases[i].loads) << requests[i]->error();
        EXPECT_NE(requests[i]->error().find(cases[i].reason), std::string::npos) << requests[i]->error();
        // Version and source are kept on failed requests too, so a caller can tell which download
        // went wrong.
        EXPECT_EQ(requests[i]->version().low, 0xa1b2u);
        EXPECT_EQ(requests[i]->source(), cases[i].url);
    }
}

TEST(ContentLoader, TheDataFolderIsBesideTheExecutableUnlessSet) {
    engine::Engine engine;
    auto& loader = engine.system<ContentLoader>();
    // Just the last component is compared, as the rest depends on where the test program lies.
    EXPECT_EQ(loader.dataFolder().filename(), "data");
    loader.setDataFolder("/somewhere/else");
    EXPECT_EQ(loader.dataFolder(), fs::path("/somewhere/else"));
}

TEST(ContentLoader, FinishAllCompletesOutsideTheFrameLoop) {
    engine::Engine engine;
    auto& loader = engine.system<ContentLoader>();
    auto request = loader.loadAsync(sourceDataFolder() / "AssetBundles" / "Android" / "stage1_enemies");
    // No step is taken in this test, so finishAll itself has to wait for the worker and complete
    // the request.
    loader.finishAll();
    ASSERT_TRUE(request->isDone());
    EXPECT_TRUE(request->bundle()) << request->error();
}
