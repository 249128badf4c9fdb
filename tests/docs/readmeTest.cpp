// The README's facts held to the tree: each name its code tables give is defined in the file its
// row gives, each line of its code blocks is a line of a file the paragraph above it names and a
// block it calls whole is that file as it stands, each of its links and those of docs/ leads
// somewhere, and its list of the Windows ZIP's contents is what the ZIP holds; and the building
// notes list every option the build declares.

#include "tests/support/childProcess.h"
#include "tests/support/text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string projectSource = PROJECT_SOURCE;
const std::string readmePath = projectSource + "/README.md";

// A file's lines, each with its line number, counted from 1.
struct Line {
    int number;
    std::string text;
};

std::vector<Line> linesOf(const std::string &path)
{
    std::istringstream file(fileContents(path));
    std::vector<Line> lines;
    std::string text;
    for (int number = 1; std::getline(file, text); ++number)
        lines.push_back({number, text});
    return lines;
}

std::vector<Line> readmeLines()
{
    return linesOf(readmePath);
}

// The text between each pair of backticks in text.
std::vector<std::string> codeSpans(const std::string &text)
{
    std::vector<std::string> spans;
    for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
        const size_t close = text.find('`', open + 1);
        if (close == std::string::npos)
            break;
        spans.push_back(text.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return spans;
}

// A table row's cells, without the bars at either end and the spaces around each cell.
std::vector<std::string> cells(const std::string &row)
{
    std::vector<std::string> out;
    std::istringstream parts(row.substr(1));
    std::string cell;
    while (std::getline(parts, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return out;
}

// One row of a Markdown table: its cells, and the line it stands on.
struct TableRow {
    int line;
    std::vector<std::string> cells;
};

// The rows below the heading rows of every table in the file at path whose first columns are
// headed as columns says.
std::vector<TableRow> tableRows(const std::string &path, const std::vector<std::string> &columns)
{
    std::vector<TableRow> rows;
    bool inTable = false;
    for (const Line &line : linesOf(path)) {
        if (line.text.empty() || line.text[0] != '|') {
            inTable = false;
            continue;
        }
        const std::vector<std::string> row = cells(line.text);
        if (row.size() >= columns.size() &&
            std::equal(columns.begin(), columns.end(), row.begin())) {
            inTable = true;
            continue;
        }
        if (inTable && row.size() >= columns.size() && row[0].rfind("---", 0) != 0)
            rows.push_back({line.number, row});
    }
    return rows;
}

bool isIdentifierCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Whether source, C++ or GLSL, defines name at file scope: a line that starts in its first column
// with a declaration whose declarator is name, followed by a parameter list, an array's bounds or
// an initialiser, that goes on to a body or an initialiser before its semicolon. A use of name
// inside a function body is indented, and a declaration alone, as a header has it, ends at its
// semicolon with neither.
bool definesName(const std::string &source, const std::string &name)
{
    for (size_t lineStart = 0; lineStart < source.size();) {
        size_t lineEnd = source.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = source.size();
        const std::string line = source.substr(lineStart, lineEnd - lineStart);
        const bool startsADeclaration = !line.empty() && isIdentifierCharacter(line[0]);
        for (size_t at = line.find(name); startsADeclaration && at != std::string::npos;
             at = line.find(name, at + 1)) {
            const size_t after = at + name.size();
            if (at == 0 || isIdentifierCharacter(line[at - 1]) ||
                (after < line.size() && isIdentifierCharacter(line[after])))
                continue;
            const size_t next = line.find_first_not_of(' ', after);
            if (next == std::string::npos ||
                std::string("([=").find(line[next]) == std::string::npos)
                continue;
            const size_t end = source.find_first_of(";{", lineStart + after);
            if (end == std::string::npos)
                continue;
            const std::string declaration =
                source.substr(lineStart + after, end - lineStart - after);
            if (source[end] == '{' || declaration.find('=') != std::string::npos)
                return true;
        }
        lineStart = lineEnd + 1;
    }
    return false;
}

TEST(ReadmeNameFinder, FindsADefinitionAndNeitherADeclarationNorAUse)
{
    const std::string header = "extern const float table[4][3];\nfloat cornerOf(int quad);\n";
    const std::string source = "const float table[4][3] = {\n    {0, 1, 2},\n};\n\n"
                               "float cornerOf(int quad,\n               int corner)\n{\n"
                               "    return table[corner][quad];\n}\n"
                               "constexpr float fogEnd = 10.0f;\n";
    const std::string user = "void draw()\n{\n    use(table[0][1], cornerOf(0));\n}\n";

    for (const char *name : {"table", "cornerOf", "fogEnd"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(definesName(source, name));
        EXPECT_FALSE(definesName(header, name));
        EXPECT_FALSE(definesName(user, name));
    }
    EXPECT_TRUE(definesName(user, "draw"));
    // A longer name that holds the one looked for is another name.
    EXPECT_FALSE(definesName(source, "corner"));
    EXPECT_FALSE(definesName(source, "End"));
}

TEST(ReadmeCodeTables, GiveEachNameWhereItsFileDefinesIt)
{
    const std::vector<TableRow> rows = tableRows(readmePath, {"File", "Function"});
    // The program's table and the shader companion's, at the least.
    ASSERT_GE(rows.size(), 10u) << "the README's code tables were not found in " << readmePath;

    for (const TableRow &row : rows) {
        const std::vector<std::string> files = codeSpans(row.cells[0]);
        const std::string file = files.size() == 1 ? files[0] : row.cells[0];
        SCOPED_TRACE("README.md line " + std::to_string(row.line) + ": " + file);
        const std::string path = projectSource + "/" + file;
        if (!std::filesystem::is_regular_file(path)) {
            ADD_FAILURE() << file << " is not a file of the tree";
            continue;
        }
        const std::string source = fileContents(path);
        for (const std::string &name : codeSpans(row.cells[1]))
            EXPECT_TRUE(definesName(source, name)) << file << " does not define " << name;
    }
}

// A line of code as it is compared: without a comment at its end, and with every run of white
// space made one space and none at either end.
std::string codeOf(const std::string &line)
{
    std::string code;
    for (char c : line.substr(0, line.find("//"))) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            code += c;
        else if (!code.empty() && code.back() != ' ')
            code += ' ';
    }
    if (!code.empty() && code.back() == ' ')
        code.pop_back();
    return code;
}

TEST(ReadmeCodeBlocks, CopyOnlyLinesOfTheFilesTheirParagraphNames)
{
    std::vector<std::string> named;
    std::string paragraph, lastParagraph;
    std::set<std::string> fileLines;
    bool inBlock = false, checking = false;
    int blocks = 0;
    for (const Line &line : readmeLines()) {
        if (line.text.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            if (!inBlock)
                continue;
            // A C++ or GLSL block copies from the files that the paragraph above it names, or,
            // right after another block, from the files that one did.
            const std::string language = line.text.substr(3);
            checking = language == "cpp" || language == "glsl" || language == "wgsl";
            if (!paragraph.empty())
                lastParagraph = paragraph;
            if (!lastParagraph.empty()) {
                named.clear();
                for (const std::string &span : codeSpans(lastParagraph))
                    if (span.find('/') != std::string::npos &&
                        std::filesystem::is_regular_file(projectSource + "/" + span))
                        named.push_back(span);
            }
            paragraph.clear();
            lastParagraph.clear();
            if (!checking)
                continue;
            ++blocks;
            EXPECT_FALSE(named.empty())
                << "README.md line " << line.number << ": no file of the tree named above it";
            fileLines.clear();
            for (const std::string &file : named) {
                std::istringstream source(fileContents(projectSource + "/" + file));
                for (std::string text; std::getline(source, text);)
                    fileLines.insert(codeOf(text));
            }
            continue;
        }
        if (!inBlock) {
            if (!line.text.empty()) {
                paragraph += " " + line.text;
            } else if (!paragraph.empty()) {
                lastParagraph = paragraph;
                paragraph.clear();
            }
            continue;
        }
        const std::string code = codeOf(line.text);
        if (checking && !code.empty()) {
            EXPECT_EQ(fileLines.count(code), 1u)
                << "README.md line " << line.number << ": `" << code << "` is a line of none of "
                << testing::PrintToString(named);
        }
    }
    EXPECT_GE(blocks, 5) << "the README's code blocks were not found in " << readmePath;
}

// A code block of the README: the line of its opening fence, its language, the paragraph right
// above it, if any, and its text, each line ended by a newline.
struct CodeBlock {
    int line;
    std::string language, paragraph, text;
};

std::vector<CodeBlock> readmeCodeBlocks()
{
    std::vector<CodeBlock> blocks;
    std::string paragraph, lastParagraph;
    bool inBlock = false;
    for (const Line &line : readmeLines()) {
        if (line.text.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            if (inBlock)
                blocks.push_back({line.number, line.text.substr(3),
                                  paragraph.empty() ? lastParagraph : paragraph, ""});
            paragraph.clear();
            lastParagraph.clear();
        } else if (inBlock) {
            blocks.back().text += line.text + "\n";
        } else if (!line.text.empty()) {
            paragraph += (paragraph.empty() ? "" : " ") + line.text;
        } else if (!paragraph.empty()) {
            lastParagraph = paragraph;
            paragraph.clear();
        }
    }
    return blocks;
}

// Whether a paragraph says that the block below it shows a file whole: it has the word "whole".
bool claimsAWholeFile(const std::string &paragraph)
{
    static const std::regex whole(R"(\b[Ww]hole\b)");
    return std::regex_search(paragraph, whole);
}

// The files of the tree that a paragraph names in its code spans.
std::vector<std::string> filesNamedIn(const std::string &paragraph)
{
    std::vector<std::string> files;
    for (const std::string &span : codeSpans(paragraph))
        if (span.find('/') != std::string::npos &&
            std::filesystem::is_regular_file(projectSource + "/" + span))
            files.push_back(span);
    return files;
}

TEST(ReadmeWholeFileFinder, TakesTheWordWholeAndNotAWordThatHoldsIt)
{
    EXPECT_TRUE(
        claimsAWholeFile("The whole vertex shader, `shaders/simpleFog.vert`, hands it on:"));
    EXPECT_TRUE(claimsAWholeFile("Whole, `shaders/simpleFog.frag`:"));
    EXPECT_FALSE(claimsAWholeFile("The fragment shader is wholesome (`shaders/fog.frag`):"));
    EXPECT_FALSE(claimsAWholeFile("Its lines (`shaders/fog.frag`):"));
}

// A block that its paragraph calls whole is the one file that paragraph names, every line of it
// and nothing more, so that a learner can copy it as it stands; and a GLSL block that opens with
// a version line, as only a whole shader does, is called whole.
TEST(ReadmeCodeBlocks, ThatClaimToBeAWholeFileAreThatFileAsItStands)
{
    int whole = 0;
    for (const CodeBlock &block : readmeCodeBlocks()) {
        SCOPED_TRACE("README.md line " + std::to_string(block.line));
        const bool claimed = claimsAWholeFile(block.paragraph);
        if (block.language == "glsl" && block.text.rfind("#version", 0) == 0) {
            EXPECT_TRUE(claimed) << "a shader with its version line, whose paragraph does not "
                                    "say it is a whole file: "
                                 << block.paragraph;
        }
        if (!claimed)
            continue;
        ++whole;
        const std::vector<std::string> files = filesNamedIn(block.paragraph);
        if (files.size() != 1) {
            ADD_FAILURE() << "a whole file whose paragraph names " << files.size()
                          << " files of the tree, not one: " << block.paragraph;
            continue;
        }
        EXPECT_EQ(block.text, fileContents(projectSource + "/" + files[0]))
            << "the block is not the whole of " << files[0];
    }
    // The simple fog's two shaders, at the least.
    EXPECT_GE(whole, 2) << "the README shows no whole file";
}

// A heading's anchor as GitHub makes it: in lower case, with spaces made hyphens and every other
// mark but hyphens and underscores left out.
std::string anchorOf(const std::string &heading)
{
    std::string anchor;
    for (char c : heading) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')
            anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

// The anchors of a Markdown file's headings, outside its code blocks.
std::set<std::string> anchorsIn(const std::string &path)
{
    std::set<std::string> anchors;
    std::istringstream text(fileContents(path));
    bool inBlock = false;
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("```", 0) == 0)
            inBlock = !inBlock;
        else if (!inBlock && line.rfind('#', 0) == 0)
            anchors.insert(anchorOf(line.substr(line.find_first_not_of("# "))));
    }
    return anchors;
}

TEST(ReadmeLinks, LeadToFilesAndHeadingsOfTheTree)
{
    std::vector<std::string> documents = {readmePath};
    for (const auto &entry : std::filesystem::directory_iterator(projectSource + "/docs"))
        if (entry.path().extension() == ".md")
            documents.push_back(entry.path().string());

    int links = 0;
    for (const std::string &document : documents) {
        SCOPED_TRACE(document);
        const std::string text = fileContents(document);
        const std::filesystem::path folder = std::filesystem::path(document).parent_path();
        // Each link's target, from "](" to its closing parenthesis; a web address is left alone.
        for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 1)) {
            const size_t end = text.find(')', at);
            const std::string target = text.substr(at + 2, end - at - 2);
            if (target.find("://") != std::string::npos)
                continue;
            ++links;
            const size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const std::string path = file.empty() ? document : (folder / file).string();
            if (!std::filesystem::exists(path)) {
                ADD_FAILURE() << target << " leads to no file of the tree";
                continue;
            }
            if (hash != std::string::npos) {
                EXPECT_EQ(anchorsIn(path).count(target.substr(hash + 1)), 1u)
                    << target << " leads to no heading of " << path;
            }
        }
    }
    EXPECT_GE(links, 10) << "no links were found in the README and docs/";
}

// The names of the cache entries that cmake/options.cmake declares: its options, its settings
// and what it finds.
std::set<std::string> declaredOptions()
{
    const std::string module = fileContents(projectSource + "/cmake/options.cmake");
    const std::regex declaration(
        R"(\b(option|cmake_dependent_option|find_path|find_program|find_file)\(\s*(FOG_\w+))"
        R"(|\bset\(\s*(FOG_\w+)[^)]*\bCACHE\b)");
    std::set<std::string> names;
    for (std::sregex_iterator match(module.begin(), module.end(), declaration), end; match != end;
         ++match)
        names.insert((*match)[2].matched ? (*match)[2].str() : (*match)[3].str());
    return names;
}

TEST(BuildingNotesOptions, AreTheOptionsThatTheOptionsModuleDeclares)
{
    const std::string notes = projectSource + "/docs/building.md";
    std::set<std::string> listed;
    for (const TableRow &row : tableRows(notes, {"Option"}))
        for (const std::string &name : codeSpans(row.cells[0]))
            listed.insert(name);
    const std::set<std::string> declared = declaredOptions();
    ASSERT_GE(declared.size(), 5u) << "cmake/options.cmake declares no options";
    EXPECT_EQ(listed, declared) << "the options table of " << notes;
}

// The README's list of the ZIP's contents: the names in the bullets that follow the paragraph
// naming zip (alone or in its folder), each in the folder that paragraph names (the ZIP's name
// without .zip, and a slash).
std::set<std::string> readmeZipContents(const std::string &zip)
{
    const std::string stem = zip.substr(0, zip.rfind(".zip"));
    std::set<std::string> files;
    std::string folder;
    bool inParagraph = false, inList = false;
    for (const Line &line : readmeLines()) {
        const std::vector<std::string> spans = codeSpans(line.text);
        if (!inParagraph && !inList) {
            for (const std::string &span : spans)
                inParagraph = inParagraph || std::filesystem::path(span).filename() == zip;
        }
        if (inParagraph) {
            for (const std::string &span : spans)
                if (span.rfind(stem, 0) == 0 && span.back() == '/')
                    folder = span;
            if (line.text.rfind("- ", 0) == 0) {
                inParagraph = false;
                inList = true;
            }
        }
        if (inList) {
            if (line.text.rfind("- ", 0) != 0 && line.text.rfind("  ", 0) != 0)
                break;
            for (const std::string &span : spans)
                files.insert(folder + span);
        }
    }
    return files;
}

// The files in the ZIP, with their folders, leaving out the folders' own entries.
std::set<std::string> zipContents(const std::string &zip)
{
    std::istringstream listing(commandOutput({CMAKE_COMMAND, "-E", "tar", "tf", zip}));
    std::set<std::string> files;
    for (std::string entry; std::getline(listing, entry);)
        if (!entry.empty() && entry.back() != '/')
            files.insert(entry);
    return files;
}

TEST(ReadmeZipContents, AreWhatTheWindowsZipHolds)
{
    const std::string path = WINDOWS_PACKAGE;
    if (path.empty())
        GTEST_SKIP() << "No Windows build to hold the README's list of the ZIP's contents to: "
                        "configured without FOG_WINDOWS_BUILD (the wine preset sets it)";
    const std::string zip = std::filesystem::path(path).filename().string();
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "no ZIP at " << path;

    const std::set<std::string> listed = readmeZipContents(zip);
    ASSERT_FALSE(listed.empty()) << "README.md lists no contents after naming " << zip;
    EXPECT_EQ(listed, zipContents(path));
}

} // namespace
