package org.harborcity.test;

import java.util.ArrayList;
import java.util.List;
import org.harborcity.GamePlayer;

/**
 * A small host activity for the bridge's tests. Every answer goes to the scene object "Receiver".
 */
public class TestHost {
    private static final String RECEIVER = "Receiver";

    private int readyCount;
    private final List<Thread> floodThreads = new ArrayList<>();

    public TestHost() {}

    /** The game's start-up signal: answers with how often it came and with what. */
    public void onReady(String text) {
        ++readyCount;
        GamePlayer.sendMessage(RECEIVER, "Ready", readyCount + ":" + text);
    }

    public void Ping() {
        GamePlayer.sendMessage(RECEIVER, "Pong", "");
    }

    /** Sends the text back; a null text comes back as "<null>". */
    public void Echo(String text) {
        GamePlayer.sendMessage(RECEIVER, "Echo", text == null ? "<null>" : text);
    }

    public void Fail() {
        throw new IllegalStateException("host failure");
    }

    public void Fail(String text) {
        throw new IllegalArgumentException("host failure: " + text);
    }

    /** Asks the game to end. */
    public void Quit() {
        GamePlayer.quit();
    }

    /** A static method is no activity method: the bridge must not find it. */
    public static void StaticOnly() {}

    /** A private method is no host method either. */
    private void Hidden() {}

    /**
     * "THREADS:COUNT": starts THREADS threads that each send COUNT messages "Count" with "thread:index",
     * and returns at once.
     */
    public void Flood(String request) {
        String[] parts = request.split(":");
        int threads = Integer.parseInt(parts[0]);
        int count = Integer.parseInt(parts[1]);
        for (int t = 0; t < threads; ++t) {
            final int thread = t;
            Thread sender = new Thread(() -> {
                for (int i = 0; i < count; ++i)
                    GamePlayer.sendMessage(RECEIVER, "Count", thread + ":" + i);
            }, "flood-" + t);
            floodThreads.add(sender);
            sender.start();
        }
    }

    /** Waits for the threads of Flood. */
    public void JoinFlood() throws InterruptedException {
        for (Thread sender : floodThreads)
            sender.join();
        floodThreads.clear();
    }
}
