// A font file that is there but cannot be read is named in the message, so the player (or whoever
// helps) knows which file to replace. A real start with fontconfig pointed at one damaged file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "test_environment.h"

TEST(FontMessages, AnUnreadableFontFileIsNamed) {
    namespace fs = std::filesystem;
    const fs::path dir = test_env::UniqueTempPath("fonts");
    fs::create_directories(dir / "fonts");
    fs::create_directories(dir / "cache");
    std::ofstream(dir / "fonts" / "DejaVuSans.ttf", std::ios::binary) << std::string(4096, '\x5a');
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>"
                                      << (dir / "fonts").string() << "</dir><cachedir>" << (dir / "cache").string()
                                      << "</cachedir></fontconfig>\n";
    const fs::path out = dir / "out.txt";
    const std::string cmd = "FONTCONFIG_FILE=" + (dir / "fonts.conf").string() + " " + EMBERFIELD_BINARY +
                            " --headless --frames 30 --screenshot " + (dir / "shot.png").string() + "@0.3 --data-dir " +
                            (dir / "data").string() + " >" + out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream in(out);
    const std::string said(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(said.find("fonts: DejaVu Sans is not installed: " + (dir / "fonts" / "DejaVuSans.ttf").string() +
                        " is there but cannot be read as a font (install fonts-dejavu-core)"),
              std::string::npos)
        << said;
    fs::remove_all(dir);
}
