package com.menutrainer.testhost;

/** Inherits the static "instance" (of the type TestHost) instead of declaring its own. */
public class SubHost extends TestHost {}
