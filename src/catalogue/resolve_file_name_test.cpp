#include "catalogue/resolve_file_name.h"

#include <gtest/gtest.h>

namespace catalogue {
namespace {

struct ResolveCase {
  std::optional<std::string> typed;
  std::optional<std::string> current;
  std::string fallback;
  std::string expected;
};

TEST(ResolveFileName, MergesPartByPart) {
  const ResolveCase cases[] = {
      {"B:", "DRAVENTO.DIR", "", "B:DRAVENTO.DIR"},
      {"MYDISKS", "DRAVENTO.DIR", "", "MYDISKS.DIR"},
      {"", "DRAVENTO.DIR", "", "DRAVENTO.DIR"},
      // Nothing typed and no current name: the fallback alone.
      {std::nullopt, std::nullopt, "DRAVENTO.DIR", "DRAVENTO.DIR"},
      // Only a current name (DRVODIR) completes the fallback.
      {std::nullopt, "C:\\CAT\\", "DRAVENTO.DIR", "C:\\CAT\\DRAVENTO.DIR"},
      // The typed name alone stands in for the missing current one.
      {"A:X", std::nullopt, "DRAVENTO.DIR", "A:X.DIR"},
      // Each part is taken from the first name that has it.
      {".BAK", "B:\\OLD\\CAT.DIR", "DRAVENTO.DIR", "B:\\OLD\\CAT.BAK"},
      {"\\NEW\\", "B:\\OLD\\CAT.DIR", "", "B:\\NEW\\CAT.DIR"},
      {"/tmp/", "CAT", "DRAVENTO.DIR", "/tmp/CAT.DIR"},
      // Cuts: base to 8, extension to 4 with its dot, directories to 8.
      {"VERYLONGNAME.TEXT", "", "", "VERYLONG.TEX"},
      {"C:\\SUBDIRECTORY\\ANOTHERONE\\F", "", "", "C:\\SUBDIREC\\ANOTHERO\\F"},
      // The first dot after the directory starts the extension.
      {"\\A.B\\C.D.E", "", "", "\\A.B\\C.D.E"},
      {"/work/samples/generated/DRAVENTO", "", "X.CNF", "/work/samples/generated/DRAVENTO.CNF"},
      {"", "", "", ""},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(resolveFileName(c.typed, c.current, c.fallback), c.expected)
        << "typed " << c.typed.value_or("<none>") << ", current " << c.current.value_or("<none>");
  }
}

TEST(ResolveFileName, HostPathsNeverTakeADrive) {
  const ResolveCase cases[] = {
      // A full host path after a name with a drive (even a mistyped one).
      {"/HOME/ME/CATS.DIR", "Q:DRAVENTO.DIR", "", "/HOME/ME/CATS.DIR"},
      {"/HOME/ME/CATS", "Q:\\OLD\\DRAVENTO.DIR", "", "/HOME/ME/CATS.DIR"},
      {"/", "B:\\OLD\\CAT.DIR", "", "/CAT.DIR"},
      // "./" names the working directory: no drive, and not the old directory.
      {"./CATS", "Q:\\OLD\\DRAVENTO.DIR", "", "./CATS.DIR"},
      {"./", "Q:DRAVENTO.DIR", "", "./DRAVENTO.DIR"},
      // Nothing typed: the host path already chosen stays one, whatever DRVODIR says.
      {"/HOME/CATS.DIR", "B:OTHER.DIR", "DRAVENTO.DIR", "/HOME/CATS.DIR"},
      {std::nullopt, "./CATS.DIR", "A:DRAVENTO.DIR", "./CATS.DIR"},
      // Every other name is completed part by part, drive included.
      {"CATS", "Q:DRAVENTO.DIR", "", "Q:CATS.DIR"},
      {"\\CATS\\", "Q:DRAVENTO.DIR", "", "Q:\\CATS\\DRAVENTO.DIR"},
      {".\\CATS", "Q:DRAVENTO.DIR", "", "Q:.\\CATS.DIR"},
      {"B:", "/HOME/ME/CATS.DIR", "", "B:/HOME/ME/CATS.DIR"},
      {"CATS", "/HOME/ME/X.DIR", "", "/HOME/ME/CATS.DIR"},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(resolveFileName(c.typed, c.current, c.fallback), c.expected)
        << "typed " << c.typed.value_or("<none>") << ", current " << c.current.value_or("<none>");
  }
}

TEST(ResolveFileName, ANameResolvedOnceComesBackTheSame) {
  // The name a prompt took is offered next time (completeFileName) and is
  // what ENTER or a typed part keeps (the current name): nothing of it is cut
  // again, whatever drive it took.
  const ResolveCase cases[] = {
      {"LONGDIRECTORY/X", "B:DRAVENTO.DIR", "", "B:LONGDIRECTORY/X.DIR"},
      {"\\SUBDIRECTORY\\CATS", "Q:DRAVENTO.DIR", "", "Q:\\SUBDIRECTORY\\CATS.DIR"},
      {"B:\\SUBDIRECTORY\\CATS", "DRAVENTO.DIR", "", "B:\\SUBDIREC\\CATS.DIR"},
      {"/home/someone/collections/cats", "Q:DRAVENTO.DIR", "",
       "/home/someone/collections/cats.DIR"},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(*c.typed);
    const std::optional<std::string> used = resolveFileName(c.typed, c.current, c.fallback);
    ASSERT_EQ(used, c.expected);
    EXPECT_EQ(completeFileName(used, "B:OTHER.DIR", "DRAVENTO.DIR"), used);
    EXPECT_EQ(resolveFileName(std::nullopt, used, ""), used);
    const std::string dir = c.expected.substr(0, c.expected.find_last_of("/\\") + 1);
    EXPECT_EQ(resolveFileName("NEW", used, ""), dir + "NEW.DIR");
  }
  // Nothing used yet: the environment's name and the built-in one complete
  // each other as they stand.
  EXPECT_EQ(completeFileName(std::nullopt, "C:\\CATALOGUES\\", "DRAVENTO.DIR"),
            "C:\\CATALOGUES\\DRAVENTO.DIR");
}

}  // namespace
}  // namespace catalogue
