// Warnings a run gives without stopping.
#include <gtest/gtest.h>

#include "run/apply_header.h"
#include "run/patch_run.h"
#include "support/gxt_bytes.h"
#include "support/store_text.h"
#include "support/test_app.h"

namespace lfx {
namespace {

// The two texts stand on either side of the limit: 255 characters pass without a word, 256 bring
// the warning. A replaces an entry the file has, while L is new to it.
TEST(RunWarningsTest, ATextTooLongToShowIsWarnedOfAndStillWritten) {
  TestApp app;
  app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  app.fs.PutFile("C:\\game\\text\\american.gxt", testing_bytes::MultiFile({{"MAIN", {{"A", "alpha"}}}}));
  app.state.Prepared.SetLines({"950", "VC", "PATH=C:\\game", "QUIET=1", "american.MAIN.A=" + std::string(255, 'a'),
                               "american.MAIN.L=" + std::string(256, 'l')});
  ASSERT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
  EXPECT_EQ(RunPatch(app.context), RunEnd::kCompleted);
  // The whole log is compared, so a warning for A would fail too. The one for L comes after its
  // table is patched and before the file is saved.
  EXPECT_EQ(app.ui.log, (std::vector<std::string>{
                            "Loading american.GXT ...", "Patching table MAIN",
                            "Warning: the text of american.MAIN.L has 256 characters; the games show at most 255",
                            "Saving american.GXT ...", "Finished."}));
  // Both texts are read back from the saved file at full length: the long one is not cut to 255.
  EXPECT_EQ(DescribeGxt(app.File("C:\\game\\text\\american.gxt")),
            "MAIN.A=" + std::string(255, 'a') + "\nMAIN.L=" + std::string(256, 'l') + "\n");
}

}  // namespace
}  // namespace lfx
