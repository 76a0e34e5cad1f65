/*
 * Checks FillNames on a bare Globals, with no Session and no files on disk. The start values
 * supply the system file names, so a test sets just the directories and RFILE it needs, calls
 * FillNames and compares the resulting strings.
 */
#include "core/fill_names.h"

#include <gtest/gtest.h>

namespace pantrix {
namespace {

TEST(FillNames, SystemPathsFromSysDrv) {
  struct Case {
    std::string sys_drv;
    std::string fn1, fn4, nx1, nx5;
  };
  const Case cases[] = {
      {"C:\\FOOD", "C:\\FOOD\\AISLE.DBF", "C:\\FOOD\\MENU.DBF", "C:\\FOOD\\ASLE.NTX",
       "C:\\FOOD\\MDATE.NTX"},
      {"A:", "A:\\AISLE.DBF", "A:\\MENU.DBF", "A:\\ASLE.NTX", "A:\\MDATE.NTX"},
  };
  for (const Case& c : cases) {
    Globals g;
    g.SYS_DRV = c.sys_drv;
    // Marker values: the start value is empty, so a stray write or clear by the call with 0 would
    // show.
    g.FN[5] = "keep5";
    g.FN[6] = "keep6";
    g.NX[6] = "keepx";
    FillNames(g, 0);
    EXPECT_EQ(g.FN[1], c.fn1);
    EXPECT_EQ(g.FN[2], c.sys_drv + "\\MASSHOP.DBF");
    EXPECT_EQ(g.FN[3], c.sys_drv + "\\USRSHOP.DBF");
    EXPECT_EQ(g.FN[4], c.fn4);
    EXPECT_EQ(g.NX[1], c.nx1);
    EXPECT_EQ(g.NX[2], c.sys_drv + "\\CATEG.NTX");
    EXPECT_EQ(g.NX[3], c.sys_drv + "\\ITEMNO.NTX");
    EXPECT_EQ(g.NX[4], c.sys_drv + "\\UITEM.NTX");
    EXPECT_EQ(g.NX[5], c.nx5);
    // The recipe slots belong to FILL_NAMES(1).
    EXPECT_EQ(g.FN[5], "keep5");
    EXPECT_EQ(g.FN[6], "keep6");
    EXPECT_EQ(g.NX[6], "keepx");
  }
}

TEST(FillNames, RecipePathsFromRfileAndDatDrv) {
  Globals g;
  g.DAT_DRV = "B:";
  // Differs from DAT_DRV, so a recipe path built from the wrong directory fails the comparison.
  g.SYS_DRV = "C:\\SYS";
  g.RFILE = "SOUPS";
  FillNames(g, 1);
  EXPECT_EQ(g.RFILE, "SOUPS");
  EXPECT_EQ(g.FILE_NAME[5], "SOUPS.DBF");
  EXPECT_EQ(g.FILE_NAME[6], "SOUPS.DBT");
  EXPECT_EQ(g.FILE_NAMTX[6], "SOUPS.NTX");
  EXPECT_EQ(g.FN[5], "B:\\SOUPS.DBF");
  EXPECT_EQ(g.FN[6], "B:\\SOUPS.DBT");
  EXPECT_EQ(g.NX[6], "B:\\SOUPS.NTX");
  // The system slots stay as they were.
  EXPECT_EQ(g.FN[1], "");
  EXPECT_EQ(g.NX[5], "");
  EXPECT_EQ(g.FILE_NAMTX[5], "MDATE.NTX");
}

TEST(FillNames, NoRecipeFileEmptiesTheRecipeSlots) {
  // Empty, NONE, and anything beginning with NONE (the non-exact text
  // comparison) mean no recipe file.
  for (const char* rfile : {"", "NONE", "NONESUCH"}) {
    Globals g;
    g.DAT_DRV = "B:";
    g.RFILE = "SOUPS";
    // Fills the slots with the SOUPS names first; otherwise FN[5], FN[6] and NX[6] would be empty
    // from the start and prove nothing about the clearing.
    FillNames(g, 1);
    g.RFILE = rfile;
    FillNames(g, 1);
    EXPECT_EQ(g.RFILE, "NONE") << rfile;
    EXPECT_EQ(g.FILE_NAME[5], "") << rfile;
    EXPECT_EQ(g.FILE_NAME[6], "") << rfile;
    EXPECT_EQ(g.FILE_NAMTX[6], "") << rfile;
    EXPECT_EQ(g.FN[5], "") << rfile;
    EXPECT_EQ(g.FN[6], "") << rfile;
    EXPECT_EQ(g.NX[6], "") << rfile;
    EXPECT_EQ(g.FILE_NAME[1], "AISLE.DBF");
  }
}

// The prefix test is exact in length, place and case: NON is too short, XNONE has the word one
// character late, and none is in lower case.
TEST(FillNames, NamesThatOnlyStartLikeNoneAreRecipeFiles) {
  for (const char* rfile : {"NON", "XNONE", "none"}) {
    Globals g;
    g.DAT_DRV = "C:";
    g.RFILE = rfile;
    FillNames(g, 1);
    EXPECT_EQ(g.RFILE, rfile);
    EXPECT_EQ(g.FN[5], std::string("C:\\") + rfile + ".DBF");
  }
}

TEST(FillNames, OtherArgumentsChangeNothing) {
  Globals g;
  g.SYS_DRV = "C:\\FOOD";
  // With these values either working argument would leave a trace: 0 would set FN[1] to
  // C:\FOOD\AISLE.DBF, and 1 would turn the empty RFILE into NONE.
  g.RFILE = "";
  for (int which : {-1, 2, 7}) {
    FillNames(g, which);
    EXPECT_EQ(g.FN[1], "");
    EXPECT_EQ(g.RFILE, "");
  }
}

}  // namespace
}  // namespace pantrix
