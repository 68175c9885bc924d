#include <gtest/gtest.h>

#include "hba/fchba_types.h"

// The layouts are fixed by static_asserts in the header; this checks the
// entry-point table's size per word width, which differs between builds.
TEST(FcHbaRecords, EntryPointTableHas24PointerSlots) {
    EXPECT_EQ(sizeof(HbaEntryPoints), sizeof(void*) == 4 ? 96u : 192u);
    EXPECT_EQ(sizeof(AdapterAttributes2), 2200u);
}
