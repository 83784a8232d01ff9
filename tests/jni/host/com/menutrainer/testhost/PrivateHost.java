package com.menutrainer.testhost;

/** Keeps its instance private and typed as Object, as a host is free to. */
public class PrivateHost {
    private static Object instance = TestHost.instance;
}
