package com.menutrainer.testhost;

/** A host class with its instance but none of the host's methods or fields. */
public class EmptyHost {
    public static EmptyHost instance = new EmptyHost();
}
