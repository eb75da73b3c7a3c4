// The outcome of a batch start: the first failure's code is the run's and the host's exit status;
// an interactive session keeps none.
#include "MicroStation/Common/batchOutcome.h"

#include <gtest/gtest.h>

#include "MicroStation/Common/mainSettings.h"
#include "host/app/AppLoader.h"

namespace {

// The interactive failure comes first to show that it leaves nothing behind: the batch cases after
// it start from code 0 without another reset.
TEST(BatchOutcome, TheFirstFailureOfABatchRunIsItsExitStatus) {
  const auto saved = gSettings.runtime;
  appHost_reset();
  batchOutcome_resetForTests();
  gSettings.runtime.bGraphicsActive = 1;
  batchOutcome_fail(BATCHEXIT_DesignFile, nullptr);
  EXPECT_EQ(batchOutcome_code(), 0) << "an interactive session keeps no code";
  EXPECT_EQ(appHost_exitStatus(), 0);
  gSettings.runtime.bGraphicsActive = 0;
  struct Case {
    int code;
    int kept;
    bool refused;
  };
  // The cases share one outcome and run in order. Code 0 keeps 0, 13 is kept, then 11 and 14 leave
  // 13. The refusal follows the kept code, so 11 after 13 refuses nothing.
  const Case cases[] = {{BATCHEXIT_Ok, 0, false},
                        {BATCHEXIT_DesignFile, BATCHEXIT_DesignFile, false},
                        {BATCHEXIT_JobInvalid, BATCHEXIT_DesignFile, false},  // the first stays
                        {BATCHEXIT_Output, BATCHEXIT_DesignFile, false}};
  for (const Case& c : cases) {
    batchOutcome_fail(c.code, nullptr);
    EXPECT_EQ(batchOutcome_code(), c.kept) << c.code;
    EXPECT_EQ(appHost_exitStatus(), c.kept) << c.code;
    EXPECT_EQ(batchOutcome_jobRefused(), c.refused) << c.code;
  }
  // The host's exit status and the kept code are reset separately; with both cleared, the log-in
  // failure is a first failure again.
  appHost_reset();
  batchOutcome_resetForTests();
  batchOutcome_fail(BATCHEXIT_Login, nullptr);
  EXPECT_TRUE(batchOutcome_jobRefused()) << "no log-in: the job does not run";
  EXPECT_EQ(appHost_exitStatus(), BATCHEXIT_Login);
  appHost_reset();
  batchOutcome_resetForTests();
  // EXPECT checks do not end the test, so a failed one still reaches this restore.
  gSettings.runtime = saved;
}

}  // namespace
