// The update server's defaults, worked out from the maker's web site, and the build's overrides.

#include "shell/update_server.h"

#include <gtest/gtest.h>

#include <string>

namespace melodrome::testing {
namespace {

// One address, with the server root and host name that ServerRoot and HostName must return for it.
struct AddressCase {
  const char* url;
  const char* root;
  const char* host;
};

// Expected here: the root keeps the scheme, user info and port and drops the path, query and
// fragment, and the host drops the user info and port but keeps IPv6 brackets; letter case is
// kept; an address without a scheme, or an empty one, gives empty for both.
TEST(UpdateServer, RootAndHostOfAnAddress) {
  const AddressCase cases[] = {
      {"http://quillfern.example", "http://quillfern.example/", "quillfern.example"},
      {"http://quillfern.example/", "http://quillfern.example/", "quillfern.example"},
      {"http://quillfern.example:8080", "http://quillfern.example:8080/", "quillfern.example"},
      {"http://quillfern.example/melodrome/downloads/", "http://quillfern.example/",
       "quillfern.example"},
      {"http://quillfern.example:81/a/b?x=1#top", "http://quillfern.example:81/",
       "quillfern.example"},
      {"http://quillfern.example?x=/y", "http://quillfern.example/", "quillfern.example"},
      {"http://quillfern.example#a/b", "http://quillfern.example/", "quillfern.example"},
      {"http://maker@quillfern.example:81/", "http://maker@quillfern.example:81/",
       "quillfern.example"},
      {"http://[2001:db8::1]:8080/site", "http://[2001:db8::1]:8080/", "[2001:db8::1]"},
      {"http://[2001:db8::1]", "http://[2001:db8::1]/", "[2001:db8::1]"},
      {"http://127.0.0.1:5000/x", "http://127.0.0.1:5000/", "127.0.0.1"},
      {"HTTP://Quillfern.Example/Site", "HTTP://Quillfern.Example/", "Quillfern.Example"},
      {"", "", ""},
      {"quillfern.example/site", "", ""},
  };
  for (const AddressCase& c : cases) {
    // The trace names the failing case, since one test runs every case in the loop.
    SCOPED_TRACE(c.url);
    EXPECT_EQ(ServerRoot(c.url), c.root);
    EXPECT_EQ(HostName(c.url), c.host);
  }
}

// Inputs to DeriveUpdateServer (the web site and the two configured values, empty meaning not
// given) and the base URL and server name expected back.
struct SettingsCase {
  const char* name;
  const char* webSite;
  const char* configuredBase;
  const char* configuredName;
  const char* baseURL;
  const char* serverName;
};

// Expected here: an empty configured base becomes the web site's server root; an empty configured
// name becomes the host of whichever base is used, so a given base also moves the name; with no
// web site both come out empty.
TEST(UpdateServer, DefaultsFollowTheWebSiteAndEachStaysOverridable) {
  const SettingsCase cases[] = {
      {"BothDerived", "http://quillfern.example:8080/melodrome", "", "",
       "http://quillfern.example:8080/", "quillfern.example"},
      {"BaseGivenNameFollowsIt", "http://quillfern.example", "http://updates.quillfern.example/v/",
       "",
       "http://updates.quillfern.example/v/", "updates.quillfern.example"},
      {"NameGivenBaseDerived", "http://quillfern.example/site", "", "Quillfern Software",
       "http://quillfern.example/", "Quillfern Software"},
      {"BothGiven", "http://quillfern.example", "http://127.0.0.1:9/", "updates.test",
       "http://127.0.0.1:9/", "updates.test"},
      {"NoWebSite", "", "", "", "", ""},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const UpdateServerSettings settings =
        DeriveUpdateServer(c.webSite, c.configuredBase, c.configuredName);
    EXPECT_EQ(settings.baseURL, c.baseURL);
    EXPECT_EQ(settings.serverName, c.serverName);
  }
}

}  // namespace
}  // namespace melodrome::testing
