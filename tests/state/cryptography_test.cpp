// The stored-value cipher against vectors written by an independent implementation
// (tools/make_cipher_vectors.py), plus the rules for bad input.
#include "state/Cryptography.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace com::FarrowTK {
namespace {

// The ü is one character but two bytes in UTF-8, so tests with this key also depend on the rule
// for characters outside ASCII.
const std::string kGameKey = "FarrowTK-StickLgn!Zombie$Horde#Legion42Tonberry~K\u00FCche&2026*";

using Row = std::vector<std::string>;

// Undoes the field escapes of the vector files: \\ \t \n \r \xHH.
std::string Unescape(const std::string& field) {
    // Copies plain characters and replaces each escape in a single pass, so the result of one
    // escape is not read again as the start of another.
    std::string out;
    for (std::size_t at = 0; at < field.size(); ++at) {
        // A backslash at the very end has no code after it and is kept as it is, which also keeps
        // the read below inside the string.
        if (field[at] != '\\' || at + 1 == field.size()) {
            out.push_back(field[at]);
            continue;
        }
        const char code = field[++at];
        if (code == 't') out.push_back('\t');
        else if (code == 'n') out.push_back('\n');
        else if (code == 'r') out.push_back('\r');
        else if (code == 'x' && at + 2 < field.size()) {
            // Needs both digits present, which the condition above ensures: \x41 gives 0x41, the
            // letter A. With fewer than two characters left, the escape falls through to the last
            // branch and yields a plain x. That branch also turns a doubled backslash into one.
            out.push_back(static_cast<char>(std::stoi(field.substr(at + 1, 2), nullptr, 16)));
            at += 2;
        } else out.push_back(code);
    }
    return out;
}

// Returns one row per data line, split at tabs. A file that cannot be opened gives an empty table
// rather than an error, so callers must check the size before looping, or a missing file would
// pass unnoticed.
std::vector<Row> ReadTable(const std::string& name) {
    std::ifstream in(std::string(STICK_LEGION_TEST_DATA) + "/cipher/" + name);
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        Row row;
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            // Splitting comes before unescaping, so a tab written as \t stays inside its field.
            // For the last field tab is npos, and the huge length that results is cut by substr at
            // the end of the line. A line ending in a tab yields a final empty field.
            row.push_back(Unescape(line.substr(start, tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(row);
    }
    return rows;
}

// What an XML reader hands back for a text written with literal line ends.
std::string XmlLineEnds(std::string text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A lone CR and a CR LF pair each become one LF. In "\r\r\n" the first CR stands alone and
        // the second takes the LF with it, giving "\n\n".
        if (text[at] == '\r') {
            out.push_back('\n');
            if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
        } else {
            out.push_back(text[at]);
        }
    }
    return out;
}

TEST(CryptographyVectors, EncipherExactlyAndDecipherBack) {
    const std::vector<Row> rows = ReadTable("vectors.tsv");
    ASSERT_FALSE(rows.empty()) << "vectors.tsv missing";
    for (const Row& row : rows) {
        // The columns are the form, the key, the value and the expected cipher text. The fixed
        // width is asserted before the row is indexed.
        ASSERT_EQ(row.size(), 4u);
        const std::string& form = row[0];
        const std::string& value = row[2];
        const std::string& cipher = row[3];
        SCOPED_TRACE(form + " '" + value + "' with key '" + row[1] + "'");
        const Cryptography crypto(row[1]);
        if (form == "string") {
            // Comparing exact text is possible because the same key and value give the same cipher
            // text each time.
            EXPECT_EQ(crypto.Encrypt<std::string>(value), cipher);
            // The value is stored inside XML, whose readers turn literal carriage returns into
            // line feeds, so a text holding CR does not come back unchanged.
            EXPECT_EQ(crypto.Decrypt<std::string>(cipher), XmlLineEnds(value));
        } else {
            ASSERT_EQ(form, "int");
            const std::int32_t number = std::stoi(value);
            EXPECT_EQ(crypto.Encrypt(number), cipher);
            EXPECT_EQ(crypto.Decrypt<std::int32_t>(cipher), number);
        }
    }
}

// Hand-made documents enciphered by the generator: what each one reads as, as text and as int.
TEST(CryptographyVectors, DocumentsReadAsXmlReadersDo) {
    // An empty text and no value are different results: an empty string element reads as "", while
    // a document of the int form has no text at all. No document here reads as both text and
    // number.
    struct Expected {
        std::optional<std::string> text;
        std::optional<std::int32_t> number;
    };
    const std::optional<std::string> none;
    const std::map<std::string, Expected> expected = {
        {"string-empty-element", {"", {}}},
        {"string-open-close", {"", {}}},
        {"string-no-declaration", {"Yea", {}}},
        {"string-cdata", {"a<b&c", {}}},
        {"string-comment-inside", {"Yea", {}}},
        {"string-char-refs", {"Yea\"'", {}}},
        {"string-cr-ref", {"a\rb", {}}},
        {"string-cr-literal", {"a\nb\nc", {}}},
        {"string-newline-after-declaration", {"Yea", {}}},
        {"string-empty-namespace", {"Yea", {}}},
        {"string-xsd-namespaces", {"Yea", {}}},
        {"int-spaces", {none, 42}},
        {"int-plus", {none, 5}},
        {"int-max", {none, std::numeric_limits<std::int32_t>::max()}},
        {"int-too-big", {}},
        {"int-not-number", {}},
        {"int-empty", {}},
        {"int-bare", {none, 5}},
        {"not-xml", {}},
        {"empty-plaintext", {}},
        {"other-root", {}},
        {"other-namespace", {}},
        {"child-element", {}},
        {"two-roots", {}},
        {"text-before-root", {}},
        {"unclosed", {}},
        {"mismatched-end", {}},
        {"bare-ampersand", {}},
        {"unknown-entity", {}},
        {"ref-to-nul", {}},
        {"ref-to-control", {}},
        {"raw-control", {}},
        {"invalid-utf8", {}},
    };
    const std::vector<Row> rows = ReadTable("documents.tsv");
    // Together with the lookup by name below, this catches a document added to the file or to the
    // table alone.
    ASSERT_EQ(rows.size(), expected.size()) << "documents.tsv and this table disagree";
    for (const Row& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        SCOPED_TRACE(row[0]);
        const auto found = expected.find(row[0]);
        ASSERT_NE(found, expected.end());
        const Cryptography crypto(row[1]);
        // DecryptString stops before the XML is read, so it returns the plain text even of
        // documents that are not valid XML. Bytes that are not UTF-8 are the exception and give
        // nothing at this stage already.
        if (row[0] == "invalid-utf8") {
            EXPECT_EQ(crypto.DecryptString(row[3]), std::nullopt);
        } else {
            EXPECT_EQ(crypto.DecryptString(row[3]), row[2]);
        }
        EXPECT_EQ(crypto.Decrypt<std::string>(row[3]), found->second.text);
        EXPECT_EQ(crypto.Decrypt<std::int32_t>(row[3]), found->second.number);
    }
}

TEST(Cryptography, MalformedCipherTextsGiveNoValue) {
    const Cryptography crypto(kGameKey);
    const std::string fifty = crypto.Encrypt<std::string>("50");
    // The case with bits under the padding swaps the Q for an R. In Base64 Q is 16, whose low four
    // bits are zero, and R is 17, which sets one of the bits that two padding signs leave unused.
    // With another ending that case would not test this.
    ASSERT_EQ(fifty.substr(fifty.size() - 4), "nQ==");
    struct Case {
        const char* what;
        std::string text;
        // True when the text is well-formed Base64 and fails only at a later stage. DecryptString
        // is then not expected to return nullopt, so that check is skipped.
        bool base64;
    };
    // Several cases keep the length a multiple of 4 so that only the intended defect can cause the
    // refusal: a misplaced padding sign adds four characters to the front, and the URL-safe
    // characters replace four. The 7-byte case decodes properly but is not a whole 8-byte cipher
    // block.
    const std::vector<Case> cases = {
        {"empty", "", true},
        {"not Base64", "not Base64!", false},
        {"length not a multiple of 4", fifty.substr(0, fifty.size() - 1), false},
        {"space inside", fifty.substr(0, 8) + " " + fifty.substr(8), false},
        {"trailing line break", fifty + "\n", false},
        {"padding in the middle", "AA=A" + fifty, false},
        {"padding only", "====", false},
        {"bits under the padding", fifty.substr(0, fifty.size() - 3) + "R==", false},
        {"URL-safe alphabet", "-_-_" + fifty.substr(4), false},
        {"7 bytes", "AAECAwQFBg==", true},
        {"8 bytes, bad padding", "3q2+7wEjRWc=", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(crypto.Decrypt<std::string>(c.text), std::nullopt);
        EXPECT_EQ(crypto.Decrypt<std::int32_t>(c.text), std::nullopt);
        if (!c.base64) {
            EXPECT_EQ(crypto.DecryptString(c.text), std::nullopt);
        }
    }
    // OpenSSL keeps its errors in a queue for each thread. One left behind by a refused text could
    // be taken for the failure of a later, unrelated call. Peeking reads the queue without
    // clearing it.
    EXPECT_EQ(ERR_peek_error(), 0u) << "failures must not leave OpenSSL errors behind";
}

// `plain` (whole blocks) enciphered by OpenSSL's own cipher interface with padding turned off, as
// Base64: any final block, well padded or not, for an ASCII key.
std::string EncipherWithoutPadding(const std::string& asciiKey, const std::string& plain) {
    // MD5 yields 16 bytes, the key size of two-key triple DES. The key bytes are hashed as given,
    // with no replacement of characters outside ASCII, which is why the helper takes ASCII keys
    // only.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(asciiKey.data(), asciiKey.size(), digest, &digestLength, EVP_md5(), nullptr);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-EDE-CBC", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<unsigned char> out(plain.size() + 16);
    int written = 0;
    int last = 0;
    // The digest serves as key and as initial vector, of which CBC uses the first 8 bytes. With
    // padding off, the final step fails unless the input is a whole number of 8-byte blocks.
    const bool ok = EVP_EncryptInit_ex2(ctx, cipher, digest, digest, nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                    EVP_EncryptUpdate(ctx, out.data(), &written, reinterpret_cast<const unsigned char*>(plain.data()),
                                      static_cast<int>(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx, out.data() + written, &last) == 1;
    // Both objects are released before the result is tested, so the failure path does not leak
    // them.
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    if (!ok) return {};
    // Base64 writes 4 characters for each started group of 3 bytes, and EVP_EncodeBlock adds a
    // terminating NUL. For 16 bytes that is 24 + 1 = 25. The NUL is what lets the buffer be
    // returned as a C string.
    std::vector<unsigned char> text((static_cast<std::size_t>(written + last) + 2) / 3 * 4 + 1);
    EVP_EncodeBlock(text.data(), out.data(), written + last);
    return reinterpret_cast<const char*>(text.data());
}

// Only a last block ending in n bytes of value n (1 to 8) deciphers; the padding goes.
TEST(Cryptography, OnlyWellFormedPaddingDeciphers) {
    const std::string key = "padding key";
    const Cryptography crypto(key);
    struct Case {
        const char* what;
        std::string lastBlock;
        std::string deciphered;  // after the first block "<string>"; "-" for no text at all
    };
    // The last byte states how many bytes to check and remove. Ending in 3, the bytes 02 03 03 are
    // refused because the first differs. A block of eight 8s is all padding and leaves just
    // "<string>". The NUL case passes its length explicitly, since the literal would otherwise end
    // before that byte.
    const std::vector<Case> cases = {
        {"one byte of padding", std::string("Yea1234\x01"), "Yea1234"},
        {"five bytes", std::string("Yea\x05\x05\x05\x05\x05"), "Yea"},
        {"a whole block", std::string(8, '\x08'), ""},
        {"zero", std::string("Yea1234\0", 8), "-"},
        {"longer than a block", std::string(8, '\x09'), "-"},
        {"one padding byte of another value", std::string("Yea\x05\x05\x04\x05\x05"), "-"},
        {"the first padding byte wrong", std::string("Yea12\x02\x03\x03"), "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.lastBlock.size(), 8u);
        // "<string>" is exactly 8 bytes, so it fills the first block and the bytes of the case
        // form the whole last block.
        const std::string cipher = EncipherWithoutPadding(key, "<string>" + c.lastBlock);
        ASSERT_FALSE(cipher.empty());
        // Refused padding is expected as an empty string, not as nullopt. This differs from text
        // that is not Base64, for which DecryptString gives nullopt, so callers cannot rely on
        // nullopt alone to detect failure.
        const std::string expected = c.deciphered == "-" ? "" : "<string>" + c.deciphered;
        EXPECT_EQ(crypto.DecryptString(cipher), expected);
    }
    EXPECT_EQ(ERR_peek_error(), 0u);
}

TEST(Cryptography, OtherKeysGiveNoValue) {
    const std::string cipher = Cryptography(kGameKey).Encrypt<std::string>("50");
    // A shorter key, one extra space at the end and a change of letter case all count as different
    // keys.
    for (const std::string& key : {std::string("FarrowTK"), std::string(), kGameKey + " ",
                                   std::string("farrowtk-sticklgn!zombie$horde#legion42tonberry~k\u00FCche&2026*")}) {
        SCOPED_TRACE(key);
        // A wrong key can produce valid-looking padding by chance, since a final byte of 1 is
        // enough, so the reading of the XML has to refuse what is left.
        EXPECT_EQ(Cryptography(key).Decrypt<std::string>(cipher), std::nullopt);
    }
    EXPECT_EQ(Cryptography().Decrypt<std::string>(cipher), std::nullopt);
}

TEST(Cryptography, NonAsciiKeyCharactersCountAsQuestionMarks) {
    struct Case {
        std::string key;
        std::string asAscii;
    };
    // clang-format off
  const std::vector<Case> cases = {
      {kGameKey, "FarrowTK-StickLgn!Zombie$Horde#Legion42Tonberry~K?che&2026*"},
      {"\u00E9\u00E8", "??"},
      {"Horde\U0001F9DF", "Horde?"},    // one character, four UTF-8 bytes
      {"K\xFF" "che", "K?che"},         // not UTF-8
      {"K\xC0\xAF" "che", "K??che"},    // overlong form: each byte on its own
      {"cut\xE2\x82", "cut??"},         // sequence cut short
  };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asAscii);
        const std::string cipher = Cryptography(c.key).Encrypt<std::string>("50");
        // Encrypt reports failure as an empty string, so two failures would compare equal below
        // without this check.
        EXPECT_FALSE(cipher.empty());
        EXPECT_EQ(cipher, Cryptography(c.asAscii).Encrypt<std::string>("50"));
        EXPECT_EQ(Cryptography(c.asAscii).Decrypt<std::string>(cipher), "50");
    }
}

TEST(Cryptography, TextsRoundTripUpToLineEnds) {
    const Cryptography crypto(kGameKey);
    struct Case {
        std::string text;
        std::string readBack;
    };
    // The text "&#13;&amp;" must come back literally, which works only if Encrypt escapes the
    // ampersands; otherwise it would read as a carriage return and "&". The last rows sit at the
    // edges of what XML allows: just outside the surrogates, just below U+FFFE, and the highest
    // code point.
    const std::vector<Case> cases = {
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"\r\r\n", "\n\n"},
        {" \t\n ", " \t\n "},
        {"]]>", "]]>"},
        {"&#13;&amp;", "&#13;&amp;"},
        {"\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD", "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD"},  // U+D7FF U+E000 U+FFFD
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},                                          // U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readBack);
        EXPECT_EQ(crypto.Decrypt<std::string>(crypto.Encrypt<std::string>(c.text)), c.readBack);
    }
}

// Tab, line feed and carriage return are missing from this list because XML accepts them. The
// first text passes its length explicitly, since the literal alone would stop at the NUL and leave
// a plain "a", which can be enciphered.
TEST(Cryptography, TextsXmlCannotHoldAreNotEnciphered) {
    const Cryptography crypto(kGameKey);
    // clang-format off
  const std::vector<std::string> texts = {
      std::string("a\0b", 3), "\x01", "a\x08", "\x0B", "\x0C", "\x0E", "\x1F" "b",
      "\xEF\xBF\xBE",       // U+FFFE
      "\xEF\xBF\xBF",       // U+FFFF
      "\xED\xA0\x80",       // surrogate
      "\xFF", "\xC0\xAF",   // not UTF-8, overlong
      "\xC3", "\xF4\x90\x80\x80",  // cut short, above U+10FFFF
  };
    // clang-format on
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(crypto.Encrypt<std::string>(text), "");
    }
}

TEST(Cryptography, StoredTextSizes) {
    const Cryptography crypto(kGameKey);
    for (std::size_t length = 1; length <= 16; ++length) {
        const std::string cipher = crypto.Encrypt<std::string>(std::string(length, '7'));
        SCOPED_TRACE(length);
        // 88 Base64 characters with two padding signs are 64 bytes, and 96 without any are 72.
        // Padding adds 1 to 8 bytes, so the XML around the value must take 55: 55 + 8 = 63 still
        // fits in 64 bytes, while 55 + 9 = 64 needs another block. Changing the wrapper by a
        // single byte moves this limit.
        EXPECT_EQ(cipher.size(), length <= 8 ? 88u : 96u);
        if (length <= 8) {
            EXPECT_EQ(cipher.substr(86), "==");
        }
    }
}

// No random salt goes into the cipher text. A second instance must match the first, and a repeated
// call on one instance must too, so no chaining state may carry over between calls.
TEST(Cryptography, SameValueAndKeyGiveSameText) {
    const std::string first = Cryptography(kGameKey).Encrypt<std::string>("Tonberry");
    const Cryptography crypto(kGameKey);
    EXPECT_EQ(crypto.Encrypt<std::string>("Tonberry"), first);
    EXPECT_EQ(crypto.Encrypt<std::string>("Tonberry"), first);
    EXPECT_NE(crypto.Encrypt<std::string>("Tonberrz"), first);
}

// The two forms do not convert into each other: "50" enciphered as text gives no int, and an
// enciphered int gives no text. A reader must ask for the form that was written, even when the
// content looks like a number.
TEST(Cryptography, IntFormRoundTripsAndIsNotText) {
    const Cryptography crypto(kGameKey);
    for (const std::int32_t value :
         {0, 1, -1, 50, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE(value);
        const std::string cipher = crypto.Encrypt(value);
        EXPECT_EQ(crypto.Decrypt<std::int32_t>(cipher), value);
        EXPECT_EQ(crypto.Decrypt<std::string>(cipher), std::nullopt);
    }
    EXPECT_EQ(crypto.Decrypt<std::int32_t>(crypto.Encrypt<std::string>("50")), std::nullopt);
}

// The default instance must work on its own, and its texts must stay unreadable under the game
// key. The opposite direction, a game text read by a default instance, is covered by
// OtherKeysGiveNoValue.
TEST(Cryptography, DefaultInstanceHasItsOwnKey) {
    const Cryptography crypto;
    EXPECT_NE(crypto.Key(), kGameKey);
    EXPECT_EQ(crypto.Decrypt<std::string>(crypto.Encrypt<std::string>("Yea")), "Yea");
    EXPECT_EQ(Cryptography(kGameKey).Decrypt<std::string>(crypto.Encrypt<std::string>("Yea")), std::nullopt);
}

}  // namespace
}  // namespace com::FarrowTK
