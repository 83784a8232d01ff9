#pragma once

// A throwaway self-signed certificate for 127.0.0.1 with its key, made for these tests only:
// no client can verify it, which is what the tests need.
namespace nettest {

inline constexpr const char* kSelfSignedCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUOQUCHAXDNpd0giYs21hR8SEybDAwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyMjIwMTYwMFoYDzIxMjYxMTI4
MjAxNjAwWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQun89RtMmBOZvNTNtCvGC2rkg6DSJU51K3Ewr1IaisRCi4g7oZORbu
rnaTkMy7lR7e4ABdoWmIcLPkMnzNHNl5o2QwYjAdBgNVHQ4EFgQUf0cBF/k5Aod9
NNG1542erTL0uvcwHwYDVR0jBBgwFoAUf0cBF/k5Aod9NNG1542erTL0uvcwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IA3AnfSwjM/4FLz9rP16V9Pd0LIf31G+oAV8MeCDayIgAiEA8OOrB8rEyG+mOpFl
x9RABOhN/0i9qd3HvAlp2Hyr73U=
-----END CERTIFICATE-----
)";

inline constexpr const char* kSelfSignedKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgzptuRkg7si6NkXgG
sZKdx7nlL92dgYSN36+H8VlNr2qhRANCAAQun89RtMmBOZvNTNtCvGC2rkg6DSJU
51K3Ewr1IaisRCi4g7oZORburnaTkMy7lR7e4ABdoWmIcLPkMnzNHNl5
-----END PRIVATE KEY-----
)";

}  // namespace nettest
