package org.harborcity;

/**
 * The Java side of the engine's host bridge.
 *
 * <p>The host activity stores itself in {@link #currentActivity}; the engine then calls its public
 * methods by name, either without argument or with one {@code String}, on the engine's main thread.
 * The activity answers with {@link #sendMessage}, from any thread: the engine queues each message and
 * delivers it on its main thread, in the order it was sent, to the component on the named scene object
 * that declares the operation. docs/host-interface.md lists the methods and messages of the game.
 */
public final class GamePlayer {
    /** The host activity the engine's outbound calls go to; null until the host sets it. */
    public static Object currentActivity;

    private GamePlayer() {}

    /**
     * Sends a message to the game. Safe from any thread; returns as soon as the message is queued.
     *
     * @param objectName name of the receiving scene object
     * @param operation operation of a component on that object
     * @param argument the operation's one text (null counts as the empty text)
     */
    public static native void sendMessage(String objectName, String operation, String argument);

    /**
     * Asks the game to end, as when a phone's activity finishes after its quit dialog. Safe from any
     * thread; the game quits at the start of its next frame.
     */
    public static native void quit();
}
