/*
 * Saves a three-disk catalogue and loads it back under a lower disk limit, to show that both
 * commands follow the configuration.
 */
#include "setup/catalogue_commands.h"

#include <gtest/gtest.h>

#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

TEST(CatalogueCommands, WriteAndLoadTakeTheirSettingsFromTheConfiguration) {
  testing_support::ProgramFixture f;
  testing_support::CatalogueBuilder b(*f.p);
  for (int i = 0; i < 3; ++i) b.file(b.volume("DISK" + std::to_string(i)), 0, "A.TXT");
  f.os.host().addFile("DRAVENTO.DIR", "previous");
  // With backups off, the existing file brings up the overwrite question, which the Y answers.
  f.p->cfg.makeBakFiles = 0;
  f.os.type("\rY");
  setup::saveCatalogue(*f.p);
  EXPECT_EQ(f.screen(),
            "\nName of output file (default DRAVENTO.DIR): \n"
            "File DRAVENTO.DIR already exists, OK to overwrite it (Y/N)?  \bY\nWritten to disk\n");
  EXPECT_FALSE(f.os.host().find("DRAVENTO.BAK"));

  // One below the three disks saved, so the load is refused, after the old catalogue has been
  // freed.
  f.p->cfg.maxDisks = 2;
  // Loading asks only for the name, as the catalogue has just been saved.
  f.os.type("\r");
  setup::loadCatalogue(*f.p);
  EXPECT_EQ(f.screen(),
            "\nName of input file (default DRAVENTO.DIR): \n"
            "Freeing previously used space, may take a while for large database...\n\nLoading...\n"
            "\aDatabase too large, has 3 files, 3 disks, 1 subdirectories.\n"
            "Configuration info must be changed to read this database.\n"
            "It needs limits of at least 3 files, 3 disks, 1 subdirectories: set them with O.\n");
  EXPECT_EQ(f.p->cat.volumeCount(), 0);
}

}  // namespace
