// The address reader agrees with the system's inet_pton wherever inet_pton is strict, so
// that --listen and --allow read as they always have on this platform.
#include "os/ip_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each parameter is one text read by both the system parser and ParseIpAddress.
class InetPtonAgreement : public testing::TestWithParam<const char*> {};

TEST_P(InetPtonAgreement, SameAnswerSameBytes)
{
    const std::string text = GetParam();
    const bool bV6 = text.find(':') != std::string::npos;
    unsigned char system[16] = {};
    // Only a return of 1 counts as accepted; 0 means the text was refused.
    const bool bSystem = inet_pton(bV6 ? AF_INET6 : AF_INET, text.c_str(), system) == 1;
    const std::optional<IpAddress> ours = ParseIpAddress(text);
    // ASSERT rather than EXPECT, so the byte comparison below never dereferences an empty result.
    ASSERT_EQ(ours.has_value(), bSystem) << text;
    if (bSystem) {
        // An IPv4 answer fills only four bytes of the buffer, so only those are compared.
        EXPECT_EQ(std::memcmp(ours->bytes.data(), system, bV6 ? 16 : 4), 0) << text;
    }
}

// The list does not say which texts are good; each case passes as long as both parsers agree.
INSTANTIATE_TEST_SUITE_P(
    Texts, InetPtonAgreement,
    testing::Values("127.0.0.1", "0.0.0.0", "255.255.255.255", "256.1.1.1", "1.2.3", "01.2.3.4", "1.2.3.4.",
                    "1..2.3", "::", "::1", "1::", ":::", ":1", "1:", "1::2::3", "1:2:3:4:5:6:7:8",
                    "1:2:3:4:5:6:7::", "::2:3:4:5:6:7:8", "::1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8:9",
                    "1:2:3:4:5:6:7", "0001:2:3:4:5:6:7:8", "00001::", "ABCD:ef01::", "g::", "::ffff:1.2.3.4",
                    "::1.2.3.4", "1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:7:1.2.3.4", "::1.2.3", "::1.2.3.04",
                    "::1.2.3.4:5", "::256.0.0.1", "1.2.3.4::", "::ffff:1.2.3.4.5", "::12345", "1:2:3:4:5::6:7:8"));

}  // namespace
