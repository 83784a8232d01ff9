package com.menutrainer.testhost;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the host activity. It records every host call (method name and arguments, one
 * call per line, arguments after tabs) into a static list that native tests read back through
 * the String field "calls". Control methods start with "test" and are not recorded.
 */
public class TestHost {
    // Before "instance": static initialisers run in order, and the constructor clears the list.
    private static final List<String> record = new ArrayList<>();

    public static TestHost instance = new TestHost();
    public static int version = 1;
    public static TestHost nothing = null;

    public String calls;
    /** Each argument of the last recorded call as hex code points, arguments split by "|". */
    public String lastCodePoints;
    /** "Привіт 🍕", with a NUL before "!" (written as escapes so the file's encoding is moot). */
    public String absent = null;
    public String sample = "\u041f\u0440\u0438\u0432\u0456\u0442 \ud83c\udf55\u0000!";

    // The answers start stale, so a read before the update call shows.
    public String headerString;
    public String languageString;
    public String apiUrl;

    private String throwIn;
    private String nextHeader;
    private String nextLanguage;
    private String nextApiUrl;

    public TestHost() {
        testReset();
    }

    public void showHostMainWindow() {
        record("showHostMainWindow");
    }

    public void newPermissions(String permissionsString) {
        record("newPermissions", permissionsString);
    }

    public void triggerGoogleAnalyticsEvent(
            String screen, String category, String action, String label) {
        record("triggerGoogleAnalyticsEvent", screen, category, action, label);
    }

    public void updateRequestHeader() {
        record("updateRequestHeader");
        headerString = nextHeader;
    }

    public void updateLanguageString() {
        record("updateLanguageString");
        languageString = nextLanguage;
    }

    public void updateAPIUrl() {
        record("updateAPIUrl");
        apiUrl = nextApiUrl;
    }

    /** Forgets the record and the switches, for the next test in the same JVM. */
    public void testReset() {
        record.clear();
        calls = "";
        lastCodePoints = "";
        headerString = "stale header";
        languageString = "stale language";
        apiUrl = "stale url";
        throwIn = "";
        nextHeader = "Authorization,Bearer t0ken\nX-Device,phone";
        nextLanguage = "uk";
        nextApiUrl = "http://127.0.0.1:5999/";
    }

    /** Makes the named host method throw from now on. */
    public void testThrowIn(String methodName) {
        throwIn = methodName;
    }

    /** Sets what the next update call of "header", "language" or "apiUrl" answers. */
    public void testAnswer(String which, String value) {
        switch (which) {
            case "header":
                nextHeader = value;
                break;
            case "language":
                nextLanguage = value;
                break;
            case "apiUrl":
                nextApiUrl = value;
                break;
            default:
                throw new IllegalArgumentException("no answer called " + which);
        }
    }

    private void record(String method, String... arguments) {
        if (method.equals(throwIn)) {
            throw new IllegalStateException("test host refused " + method);
        }
        StringBuilder line = new StringBuilder(method);
        StringBuilder points = new StringBuilder();
        for (String argument : arguments) {
            line.append('\t').append(argument);
            if (points.length() > 0) {
                points.append('|');
            }
            points.append(hexCodePoints(argument));
        }
        record.add(line.toString());
        calls = String.join("\n", record);
        lastCodePoints = points.toString();
    }

    private static String hexCodePoints(String text) {
        StringBuilder out = new StringBuilder();
        text.codePoints().forEach(c -> {
            if (out.length() > 0) {
                out.append(' ');
            }
            out.append(Integer.toHexString(c));
        });
        return out.toString();
    }
}
