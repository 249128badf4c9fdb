// The extension probe's decision from an extension string, without a window: what it answers,
// what it prints and which entry point it keeps.

#include "app/fogCoordProbe.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

void APIENTRY fakeFogCoordf(GLfloat) {}

int lookups = 0;

FogCoordfProc lookupFound()
{
    ++lookups;
    return fakeFogCoordf;
}

FogCoordfProc lookupNull()
{
    ++lookups;
    return nullptr;
}

struct ProbeCase {
    const char *name;
    const char *extensions;
    FogCoordfProc (*lookup)();
    int answer;
    const char *output;
    int lookupsMade;
};

void PrintTo(const ProbeCase &c, std::ostream *out)
{
    *out << c.name;
}

const char notFound[] = "EXT_fog_coord not found, you may need a newer driver!\n";

const ProbeCase probeCases[] = {
    {"ListedAmongOthers", "GL_ARB_multitexture GL_EXT_fog_coord GL_EXT_texture3D", lookupFound, 1,
     "", 1},
    {"ListedAlone", "GL_EXT_fog_coord", lookupFound, 1, "", 1},
    // A plain substring search: a longer name that contains the key counts as listed.
    {"KeyInsideALongerName", "GL_ARB_x GL_EXT_fog_coordinates", lookupFound, 1, "", 1},
    // The key is the name without its GL_ prefix, so a string that lists it bare counts too.
    {"ListedWithoutThePrefix", "GL_ARB_multitexture EXT_fog_coord", lookupFound, 1, "", 1},
    {"Absent", "GL_ARB_multitexture GL_EXT_texture3D", lookupFound, 0, notFound, 0},
    {"EmptyString", "", lookupFound, 0, notFound, 0},
    {"NoString", nullptr, lookupFound, 0, "Fatal error, no extensions string!\n", 0},
    // Listed, but the binding has no entry point: as good as missing.
    {"ListedWithoutEntryPoint", "GL_EXT_fog_coord", lookupNull, 0, notFound, 1},
};

class ProbeDecision : public testing::TestWithParam<ProbeCase> {
  protected:
    void SetUp() override
    {
        fogCoordSupported = 0;
        fogCoordfProc = nullptr;
        lookups = 0;
    }
};

TEST_P(ProbeDecision, AnswersPrintsAndKeepsTheEntryPoint)
{
    const ProbeCase &c = GetParam();
    char *text = nullptr;
    size_t size = 0;
    std::FILE *out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);

    const int answer = probeFogCoord(c.extensions, c.lookup, out);
    // Printed lines must be out of the buffer before the probe returns.
    const std::string printedBeforeClose(text ? text : "", size);
    std::fclose(out);
    std::free(text);

    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(printedBeforeClose, c.output);
    EXPECT_EQ(lookups, c.lookupsMade);
    EXPECT_EQ(fogCoordSupported, c.answer);
    if (c.answer)
        EXPECT_EQ(fogCoordfProc, &fakeFogCoordf);
    else
        EXPECT_EQ(fogCoordfProc, nullptr);
}

INSTANTIATE_TEST_SUITE_P(ExtensionString, ProbeDecision, testing::ValuesIn(probeCases),
                         testing::PrintToStringParamName());

} // namespace
